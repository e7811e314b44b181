/*
 * Drives send_upload, upload_file and read_chunk against doubles held in memory, with real files
 * in a temporary directory. A test builds a job whose bytes it remembers, queues scripted answers
 * for the requests it wants to disturb, and runs the upload. The service double answers from those
 * queues first and otherwise behaves like a working service that appends chunks in order.
 * Afterwards the test compares four records: the requests sent, the bytes the service holds, the
 * events given to the shell and the pauses asked for. Scripts must be queued before the run, and
 * the remembered bytes must match the job, since event totals are checked against them.
 */
#include "transfer/upload.hpp"

#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>

#include <gtest/gtest.h>

#include "support/fake_shell.hpp"
#include "support/test_files.hpp"

namespace ozt::transfer {
namespace {

using namespace std::chrono_literals;
using testing::FakeShell;

// An in-memory service that keeps one upload and its received bytes, unless a scripted answer
// for the next request of a kind says otherwise.
class ScriptedService final : public Link {
public:
  using Script = std::function<std::expected<Exchange, AppError>(const Request &)>;

  // Carries no `received`, so by default the upload begins at offset 0.
  std::string start_answer = R"({"uploadId":"u-1"})";
  std::uint16_t start_status = 201;
  std::string complete_answer = R"({"id":"ev-9","code":"E-0211"})";
  std::string held;                     // the bytes the service holds, in order
  // An empty Script takes one turn and leaves the request to the normal answer, so a test can let
  // some chunks through before a failure.
  std::deque<Script> puts, gets, posts; // scripted answers, used before the normal ones
  std::vector<Request> requests;        // every request, in order (chunk bodies kept)

  // Records the request before choosing an answer, so refused and dropped attempts are counted
  // too. A script replaces the normal handling entirely: chunk bytes reach `held` only if the
  // script puts them there.
  std::expected<Exchange, AppError> send(Request request) override {
    requests.push_back(request);
    // Start and completion share `posts`, so the first script queued there meets the start.
    auto &queue = request.method == "PUT" ? puts : request.method == "GET" ? gets : posts;
    if (!queue.empty()) {
      // Taken off the queue before it runs, so one script answers exactly one request.
      auto script = std::move(queue.front());
      queue.pop_front();
      if (script)
        return script(request);
    }
    if (request.method == "PUT")
      return put(request);
    if (request.method == "GET")
      return answer(200, R"({"received":)" + std::to_string(held.size()) + "}");
    if (request.path.ends_with("/complete"))
      return answer(200, complete_answer);
    return answer(start_status, start_answer);
  }

  // Appends a chunk only when its offset equals the bytes held. Otherwise it stores nothing and
  // answers 409 with the held size, from which the client can realign.
  std::expected<Exchange, AppError> put(const Request &request) {
    // The 8 is the length of "?offset=", so parsing starts at the first digit.
    const auto offset = std::stoull(request.path.substr(request.path.find("?offset=") + 8));
    if (offset != held.size())
      return answer(409, R"({"current":{"received":)" + std::to_string(held.size()) + "}}");
    held += *request.body;
    return answer(200, R"({"received":)" + std::to_string(held.size()) + "}");
  }

  // Results have two layers. Any HTTP answer, even a 503, is a value in both; a lost connection is
  // an error in the inner Exchange; a missing sign-in is an error in the outer expected. The three
  // script makers below produce one of each.
  static std::expected<Exchange, AppError> answer(std::uint16_t status, std::string body) {
    return Exchange(Answer{.status = status, .body = std::move(body)});
  }
  // Captures by copy, as the script runs after the arguments are gone.
  static Script status(std::uint16_t code, std::string body = "") {
    return [=](const Request &) { return answer(code, body); };
  }
  static Script dropped() {
    return [](const Request &) -> std::expected<Exchange, AppError> {
      return Exchange(std::unexpected(server::HttpError{"connection reset"}));
    };
  }
  // Fails in the outer layer, as if no request could be made at all; the upload must stop on this
  // rather than retry.
  static Script signed_out() {
    return [](const Request &) -> std::expected<Exchange, AppError> {
      return std::unexpected(AppError::make(401, "signed_out", "Signed out."));
    };
  }

  // Keeps only the query part of each PUT, in order and with repeats, so a retry shows up as the
  // same offset again.
  std::vector<std::string> chunk_paths() const {
    std::vector<std::string> out;
    for (const auto &r : requests)
      if (r.method == "PUT")
        out.push_back(r.path.substr(r.path.find('?')));
    return out;
  }
};

// Notes each pause instead of sleeping; the full retry schedule would otherwise hold a test for
// 2+4+8+16+16 = 46 seconds.
class RecordingPause final : public Pause {
public:
  std::vector<long> seconds;
  void wait(std::chrono::seconds length) override { seconds.push_back(length.count()); }
};

// Each test gets fresh members, but a test that runs several uploads must reset what it checks:
// requests, pauses and shell events pile up from run to run.
class SendUpload : public ::testing::Test {
protected:
  void SetUp() override { dir_ = ozt::testing::make_test_dir("ozt-upload"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A job for a file of `size` pseudo-random bytes.
  UploadJob job_of(std::uint64_t size, Json fields = Json::object()) {
    // Seeded with the size, so two jobs of equal size hold the same bytes.
    std::mt19937_64 random(size);
    bytes_.resize(size);
    for (std::size_t i = 0; i < size; i += 8) {
      const auto word = random();
      // The last word is cut to fit: for 100 bytes the final step is at 96 and copies 4 bytes, not
      // 8.
      std::memcpy(bytes_.data() + i, &word, std::min<std::size_t>(8, size - i));
    }
    const auto path = dir_ / "Exhibit A.pdf";
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the job is used.
    std::ofstream(path, std::ios::binary).write(bytes_.data(), std::streamsize(bytes_.size()));
    // The fingerprint is a fixed 64-character filler, which ScriptedService does not check. The
    // matter name has a space and a slash so that the request paths show the escaping.
    return UploadJob{"up-1", "m 1/2", path, size, "Exhibit A.pdf", std::string(64, 'a'), fields};
  }

  // "stage:sent" for every upload event, checking id and total on the way.
  std::vector<std::string> stages() const {
    std::vector<std::string> out;
    for (const auto &e : shell_.events()) {
      EXPECT_EQ(e.name, "upload");
      EXPECT_EQ(e.payload["id"], "up-1");
      EXPECT_EQ(e.payload["total"], bytes_.size());
      out.push_back(e.payload["stage"].get<std::string>() + ":" + e.payload["sent"].dump());
    }
    return out;
  }

  // Starts from a ready job, so it skips the file checks and the hashing that upload_file does
  // first.
  CommandResult run(const UploadJob &job) { return send_upload(shell_, job, service_, pause_); }

  std::filesystem::path dir_;
  std::string bytes_;
  FakeShell shell_;
  drive::Scope scope_;
  ScriptedService service_;
  RecordingPause pause_;
};

using Stages = std::vector<std::string>;

// 10485760 bytes are two full chunks of 4194304 and a last one of 2097152. Each "sending" event
// carries the offset before its chunk goes out, so the full size first appears with "finishing".
TEST_F(SendUpload, SendsATenMebibyteFileInThreeChunks) {
  const auto job =
      job_of(10'485'760, Json::parse(R"({"title":"A","custodian":null,"tags":{"x":null}})"));
  const auto got = run(job);
  ASSERT_TRUE(got.has_value()) << got.error().message;
  EXPECT_EQ(*got, Json::parse(R"({"code":"E-0211","id":"ev-9"})"));
  EXPECT_EQ(stages(), (Stages{"sending:0", "sending:4194304", "sending:8388608",
                              "finishing:10485760", "done:10485760"}));
  EXPECT_EQ(service_.held, bytes_);
  EXPECT_TRUE(pause_.seconds.empty());

  const auto &start = service_.requests.front();
  EXPECT_EQ(start.method, "POST");
  // The space becomes "+" and the slash "%2F", which keeps the matter name a single path segment.
  EXPECT_EQ(start.path, "/api/v1/matters/m+1%2F2/uploads");
  EXPECT_EQ(*start.body, R"({"filename":"Exhibit A.pdf","mimeType":"application/pdf","sha256":")" +
                             std::string(64, 'a') + R"(","size":10485760})");
  EXPECT_EQ(service_.chunk_paths(), (Stages{"?offset=0", "?offset=4194304", "?offset=8388608"}));
  EXPECT_EQ(service_.requests[1].path, "/api/v1/matters/m+1%2F2/uploads/u-1?offset=0");
  EXPECT_EQ(service_.requests[1].headers,
            (decltype(Request::headers){{"content-type", "application/octet-stream"}}));
  const auto &complete = service_.requests.back();
  EXPECT_EQ(complete.path, "/api/v1/matters/m+1%2F2/uploads/u-1/complete");
  EXPECT_EQ(*complete.body, R"({"tags":{"x":null},"title":"A"})"); // only top-level nulls go
}

// With size 0 the offset is already at the end, so the start is followed directly by the
// completion. Null fields are sent as the JSON text "null".
TEST_F(SendUpload, AnEmptyFileSendsNoChunk) {
  const auto got = run(job_of(0, nullptr));
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(stages(), (Stages{"finishing:0", "done:0"}));
  EXPECT_TRUE(service_.chunk_paths().empty());
  EXPECT_EQ(*service_.requests.back().body, "null");
}

TEST_F(SendUpload, ResumesFromTheOffsetTheStartAnswerGives) {
  const auto job = job_of(5'000'000);
  // The double must really hold these bytes, or it would answer the chunk at 4194304 with a 409.
  service_.held = bytes_.substr(0, 4'194'304);
  service_.start_answer = R"({"uploadId":"u-1","received":4194304})";
  ASSERT_TRUE(run(job).has_value());
  EXPECT_EQ(stages(), (Stages{"sending:4194304", "finishing:5000000", "done:5000000"}));
  EXPECT_EQ(service_.held, bytes_);
}

// The start answer alone decides this: the double holds nothing, yet the client believes
// `received` and sends no chunk.
TEST_F(SendUpload, AStartAnswerHoldingTheWholeFileGoesStraightToFinishing) {
  const auto job = job_of(1000);
  service_.start_answer = R"({"uploadId":"u-1","received":1000})";
  ASSERT_TRUE(run(job).has_value());
  EXPECT_EQ(stages(), (Stages{"finishing:1000", "done:1000"}));
  EXPECT_TRUE(service_.chunk_paths().empty());
}

// A dropped connection, a 429, a 5xx and a redirect all count as failures worth retrying. After
// each one the unscripted status re-read reports 0 bytes held, so every attempt starts again at
// offset 0.
TEST_F(SendUpload, RidesOutFiveFailuresWithGrowingPauses) {
  const auto job = job_of(100);
  for (const auto &script :
       {ScriptedService::status(503), ScriptedService::dropped(), ScriptedService::status(429),
        ScriptedService::status(503), ScriptedService::status(302)})
    service_.puts.push_back(script);
  const auto got = run(job);
  ASSERT_TRUE(got.has_value()) << got.error().message;
  EXPECT_EQ(pause_.seconds, (std::vector<long>{2, 4, 8, 16, 16}));
  // The pauses are the schedule's, in its order.
  ASSERT_EQ(pause_.seconds.size(), kRetryPauses.size());
  // Ties the literal numbers above to kRetryPauses, so changing the schedule means changing this
  // test as well.
  for (std::size_t i = 0; i < kRetryPauses.size(); ++i)
    EXPECT_EQ(pause_.seconds[i], kRetryPauses[i].count()) << "pause " << i;
  Stages want;
  for (int i = 0; i < 5; ++i) {
    want.push_back("sending:0");
    want.push_back("waiting:0");
  }
  want.insert(want.end(), {"sending:0", "finishing:100", "done:100"});
  EXPECT_EQ(stages(), want);
  EXPECT_EQ(service_.held, bytes_);
}

// Five pauses allow six attempts. The sixth failure ends the upload with no further "waiting"
// event, which is why the last stage is "sending:0".
TEST_F(SendUpload, TheSixthFailureInARowEndsTheUploadWithoutAPause) {
  const auto job = job_of(100);
  for (int i = 0; i < 6; ++i)
    service_.puts.push_back(ScriptedService::status(503));
  const auto got = run(job);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().to_json(), Json::parse(R"({"status":0,"code":"network",
      "message":"The connection kept dropping. The upload will resume when you retry."})"));
  EXPECT_EQ(pause_.seconds, (std::vector<long>{2, 4, 8, 16, 16}));
  EXPECT_EQ(stages().back(), "sending:0");
}

TEST_F(SendUpload, ASuccessfulChunkResetsTheCountButARealignmentDoesNot) {
  const auto job = job_of(9'000'000);
  // Chunk 1: three failures, then 200. Chunk 2: two failures, a 409 that re-aligns forward,
  // four failures: the sixth in a row counted since the last 200 ends the upload.
  for (int i = 0; i < 3; ++i)
    service_.puts.push_back(ScriptedService::status(500));
  // The empty script lets chunk 1 be stored, and that success sets the failure count back to zero.
  service_.puts.push_back(nullptr);
  for (int i = 0; i < 2; ++i)
    service_.puts.push_back(ScriptedService::status(500));
  service_.puts.push_back(ScriptedService::status(409, R"({"current":{"received":5000000}})"));
  for (int i = 0; i < 4; ++i)
    service_.puts.push_back(ScriptedService::status(500));
  const auto got = run(job);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "network");
  // Three pauses belong to chunk 1. The schedule then restarts: 2 and 4 before the 409, 8, 16 and
  // 16 after it, and the sixth failure ends the upload. Had the 409 reset the count, a 2 would
  // follow the second 4.
  EXPECT_EQ(pause_.seconds, (std::vector<long>{2, 4, 8, 2, 4, 8, 16, 16}));
}

// A service that lost the last eight of ten chunks and says so truthfully, by a 409 or by a 2xx
// holding less: after one failed attempt for that answer, every chunk sent again moves it forward
// from the answer before, so the upload completes.
TEST_F(SendUpload, AServiceThatLostChunksGetsThemAgainAndTheUploadCompletes) {
  constexpr std::uint64_t kMiB = 1u << 20;
  for (const std::uint16_t status : {409, 200}) {
    SCOPED_TRACE(status);
    // Both rounds share the fixture, so held bytes, recorded requests and pauses are cleared
    // before the second.
    service_ = ScriptedService{};
    pause_.seconds.clear();
    const auto job = job_of(48 * kMiB);
    // Ten normal answers bring the service to 40 MiB of the 48, so the script below meets the
    // eleventh chunk.
    for (int i = 0; i < 10; ++i)
      service_.puts.push_back(nullptr);
    // Shrinks `held` to 8 MiB and drops the chunk just sent, so the offset it reports matches what
    // is stored.
    service_.puts.push_back([&, status](const Request &) {
      service_.held.resize(8 * kMiB);
      return ScriptedService::answer(status, status == 409 ? R"({"current":{"received":8388608}})"
                                                           : R"({"received":8388608})");
    });
    const auto got = run(job);
    ASSERT_TRUE(got.has_value()) << got.error().message;
    EXPECT_EQ(service_.held, bytes_);
    EXPECT_EQ(pause_.seconds, (std::vector<long>{2}));
    const auto paths = service_.chunk_paths();
    // Eleven chunks go out up to the loss, then ten more cover the 40 MiB from 8 MiB to the end.
    // Index 11 is therefore the first one sent again.
    ASSERT_EQ(paths.size(), 21u);
    EXPECT_EQ(paths[11], "?offset=8388608");
  }
}

// Without `received` the client advances by the length it sent, to 4194304. With it, the service's
// number wins even when it is lower: the upload returns to 1000, and the next full chunk ends at
// 4195304.
TEST_F(SendUpload, FollowsTheServiceOffsetFromChunkAnswers) {
  const auto job = job_of(6'000'000);
  // The first chunk is answered without `received`, then the service says it holds less.
  service_.puts.push_back([&](const Request &r) {
    service_.held += *r.body;
    return ScriptedService::answer(204, "");
  });
  service_.puts.push_back([&](const Request &r) {
    service_.held.resize(1000);
    (void)r;
    return ScriptedService::answer(200, R"({"received":1000})");
  });
  ASSERT_TRUE(run(job).has_value());
  EXPECT_EQ(service_.chunk_paths(),
            (Stages{"?offset=0", "?offset=4194304", "?offset=1000", "?offset=4195304"}));
  EXPECT_EQ(service_.held, bytes_);
}

// A 409 that names an offset moves the upload there with no pause. One without `current.received`
// gives nothing to realign to, so the upload ends with its own "conflict" error and not the code
// in the answer.
TEST_F(SendUpload, AConflictOnAChunkRealignsOrEndsTheUpload) {
  const auto job = job_of(5'000'000);
  service_.held = bytes_.substr(0, 4'194'304); // the start answer does not say so
  ASSERT_TRUE(run(job).has_value());
  EXPECT_EQ(service_.chunk_paths(), (Stages{"?offset=0", "?offset=4194304"}));
  EXPECT_EQ(service_.held, bytes_);
  EXPECT_TRUE(pause_.seconds.empty());

  // The second run uses the same job, so the first run's requests and bytes are cleared to make it
  // start from nothing.
  service_.requests.clear();
  service_.held.clear();
  service_.puts.push_back(ScriptedService::status(409, R"({"error":{"code":"x","message":"y"}})"));
  const auto got = run(job);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().to_json(), Json::parse(R"({"status":409,"code":"conflict",
      "message":"The upload got out of step. Retry it."})"));
}

// Unlike a 429 or a 5xx, a 401 is final, and its code and message are passed on from the answer's
// body.
TEST_F(SendUpload, AClientErrorOnAChunkEndsTheUploadAtOnce) {
  const auto job = job_of(100);
  service_.puts.push_back(
      ScriptedService::status(401, R"({"error":{"code":"unauthorized","message":"Expired."}})"));
  const auto got = run(job);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().to_json(),
            Json::parse(R"({"status":401,"code":"unauthorized","message":"Expired."})"));
  EXPECT_EQ(service_.requests.size(), 2u); // the start and the one chunk: no retry
  EXPECT_TRUE(pause_.seconds.empty());
}

TEST_F(SendUpload, ANoTokenFailureEndsTheUploadWhereverItComes) {
  // The pointers stay valid across the reset below, because the assignment changes the members of
  // service_ in place.
  for (auto *queue : {&service_.puts, &service_.gets}) {
    SCOPED_TRACE(queue == &service_.puts ? "chunk" : "status re-read");
    service_ = ScriptedService{};
    // The status is re-read only after a failed chunk, so a 503 must come first for the scripted
    // GET to be reached.
    if (queue == &service_.gets)
      service_.puts.push_back(ScriptedService::status(503));
    queue->push_back(ScriptedService::signed_out());
    const auto got = run(job_of(100));
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().code, "signed_out");
    EXPECT_EQ(got.error().status, 401);
  }
}

// After the first chunk is stored, three failures are each followed by a re-read that gives no
// usable offset: no answer, a body without `received`, and `received` as a string. Each time the
// chunk goes out again at 4194304, and the fourth attempt gets through.
TEST_F(SendUpload, AFailedStatusReReadKeepsTheOffset) {
  const auto job = job_of(5'000'000);
  service_.puts.push_back(nullptr);
  service_.puts.push_back(ScriptedService::status(503));
  service_.gets.push_back(ScriptedService::dropped());
  service_.puts.push_back(ScriptedService::status(503));
  service_.gets.push_back(ScriptedService::status(500, R"({"error":{"code":"x"}})"));
  service_.puts.push_back(ScriptedService::status(503));
  service_.gets.push_back(ScriptedService::status(500, R"({"received":"4194304"})"));
  ASSERT_TRUE(run(job).has_value());
  EXPECT_EQ(service_.chunk_paths(), (Stages{"?offset=0", "?offset=4194304", "?offset=4194304",
                                            "?offset=4194304", "?offset=4194304"}));
  EXPECT_EQ(service_.held, bytes_);
}

// Only the body counts here: the re-read answers 500, but its numeric `received` is still taken.
// That saves sending the first chunk again, which the service had kept.
TEST_F(SendUpload, TheStatusReReadMovesTheOffsetWhateverItsStatus) {
  const auto job = job_of(5'000'000);
  service_.puts.push_back([&](const Request &r) {
    service_.held += *r.body; // stored, but the answer never arrived
    return ScriptedService::dropped()(r);
  });
  service_.gets.push_back(ScriptedService::status(500, R"({"received":4194304})"));
  ASSERT_TRUE(run(job).has_value());
  EXPECT_EQ(service_.chunk_paths(), (Stages{"?offset=0", "?offset=4194304"}));
  EXPECT_EQ(service_.held, bytes_);
}

// A start refused as a duplicate counts as success. One request is made, "done" reports the full
// size as sent though no chunk went out, and the result names the existing item, or nulls when the
// answer does not identify it.
TEST_F(SendUpload, ADuplicateFinishesAtOnce) {
  const struct {
    std::string body, want;
  } cases[] = {
      {R"({"error":{"code":"duplicate","message":"Already there."},"duplicateOf":{"id":"ev-3","code":"E-0003"}})",
       R"({"code":"E-0003","duplicateOf":"ev-3"})"},
      {R"({"error":{"code":"duplicate","message":"Already there."}})",
       R"({"code":null,"duplicateOf":null})"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.body);
    // A shell of its own for each case, since exactly one event is expected and shell_ would keep
    // those of earlier cases.
    FakeShell shell;
    service_ = ScriptedService{};
    service_.start_status = 409;
    service_.start_answer = c.body;
    const auto got = send_upload(shell, job_of(100), service_, pause_);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->dump(), Json::parse(c.want).dump());
    ASSERT_EQ(shell.events().size(), 1u);
    EXPECT_EQ(shell.events()[0].payload.dump(),
              R"({"id":"up-1","stage":"done","sent":100,"total":100})");
    EXPECT_EQ(service_.requests.size(), 1u);
  }
}

TEST_F(SendUpload, StartFailuresSayWhy) {
  // The service's code and message are used when they are strings. Otherwise a fallback depends on
  // the status: "conflict" for 409, "http" for 502. A 201 still fails if `uploadId` is not a
  // string.
  const struct {
    std::uint16_t status;
    std::string body;
    std::string want;
  } cases[] = {
      {409, R"({"error":{"code":"locked","message":"The case is locked."}})",
       R"({"status":409,"code":"locked","message":"The case is locked."})"},
      {409, R"({"error":{"code":7,"message":7}})",
       R"({"status":409,"code":"conflict","message":"The upload was refused."})"},
      {409, "<html>", R"({"status":409,"code":"conflict","message":"The upload was refused."})"},
      {403, R"({"error":{"code":"forbidden","message":"No."}})",
       R"({"status":403,"code":"forbidden","message":"No."})"},
      {502, "<html>", R"({"status":502,"code":"http","message":"The server answered 502."})"},
      {201, R"({"uploadId":7})", R"({"status":0,"code":"bad_response","message":"No upload id."})"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.body);
    service_ = ScriptedService{};
    service_.start_status = c.status;
    service_.start_answer = c.body;
    const auto got = run(job_of(100));
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().to_json(), Json::parse(c.want));
  }
  service_ = ScriptedService{};
  service_.start_answer = "not json";
  const auto got = run(job_of(100));
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "bad_response");
  // Only the beginning is compared, leaving the decoder's own detail free to vary.
  EXPECT_TRUE(got.error().message.starts_with("error decoding response body"))
      << got.error().message;

  service_ = ScriptedService{};
  // The first POST is the start, so the connection is lost before there is an upload to resume;
  // the run fails without retrying.
  service_.posts.push_back(ScriptedService::dropped());
  const auto dropped = run(job_of(100));
  ASSERT_FALSE(dropped.has_value());
  EXPECT_EQ(dropped.error().to_json(), Json::parse(R"({"status":0,"code":"network",
      "message":"Can't reach Brivel OZT: connection reset"})"));
}

// The empty body comes with a 200, so the shell has already been told "done" when decoding fails.
// A last stage of "done" therefore does not prove that the call succeeded.
TEST_F(SendUpload, ACompletionThatIsNotJsonFailsAfterDone) {
  const auto job = job_of(10);
  service_.complete_answer = "";
  const auto got = run(job);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "bad_response");
  EXPECT_EQ(stages().back(), "done:10");
}

TEST_F(SendUpload, ChecksAndFingerprintsTheFileFirst) {
  std::ofstream(dir_ / "hello.txt") << "hello";
  std::filesystem::resize_file(dir_ / "hello.txt", 5);
  std::ofstream(dir_ / "big.pdf").close();
  // One byte over 100 MiB (100 × 1048576 = 104857600), so it is the smallest size refused.
  // Resizing sets the length without writing the contents.
  std::filesystem::resize_file(dir_ / "big.pdf", 104'857'601);
  std::filesystem::create_directory(dir_ / "folder");
  std::ofstream(dir_ / "beside.txt") << "not picked";
  // The folder and the oversized file are allowed too, so their refusals come from the later
  // checks and not from the scope. "beside.txt" is left out on purpose.
  for (const auto *name : {"hello.txt", "big.pdf", "folder"})
    scope_.allow_file(dir_ / name);

  // A `want` that begins with a brace is the whole error as JSON; any other is just its code.
  const struct {
    std::string file, want;
  } refusals[] = {
      {(dir_ / "beside.txt").native(), "not_chosen"},
      {"relative.txt", "not_chosen"},
      {(dir_ / "big.pdf").native(), R"({"status":0,"code":"too_large",
          "message":"Files over 100 MB can't be added."})"},
      {(dir_ / "folder").native(), R"({"status":0,"code":"file","message":"That isn't a file."})"},
  };
  for (const auto &r : refusals) {
    SCOPED_TRACE(r.file);
    const auto got = upload_file(shell_, scope_, service_, pause_, "up-1", "m", r.file, nullptr);
    ASSERT_FALSE(got.has_value());
    if (r.want.starts_with("{")) { // braced: the gtest macros hide an else
      EXPECT_EQ(got.error().to_json(), Json::parse(r.want));
    } else {
      EXPECT_EQ(got.error().code, r.want);
    }
  }
  // Refusals happen before anything is shown or sent.
  EXPECT_TRUE(shell_.events().empty());
  EXPECT_TRUE(service_.requests.empty());

  // upload_file builds its own job, so the bytes are set by hand for stages() to check the totals
  // against.
  bytes_ = "hello";
  const auto got = upload_file(shell_, scope_, service_, pause_, "up-1", "m",
                               (dir_ / "hello.txt").native(), nullptr);
  ASSERT_TRUE(got.has_value()) << got.error().message;
  EXPECT_EQ(stages(), (Stages{"hashing:0", "sending:0", "finishing:5", "done:5"}));
  // Here the fingerprint is computed from the file, so it must be the real SHA-256 of "hello".
  EXPECT_EQ(server::decode_json(*service_.requests.at(0).body).value(),
            Json::parse(R"({"filename":"hello.txt","mimeType":"text/plain",
      "sha256":"2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824","size":5})"));
  EXPECT_EQ(service_.held, "hello");
}

// A range must be met in full: 4 bytes at offset 8 of a 10-byte file is an error, not the 2 bytes
// left. An empty range at the very end is fine.
TEST(ReadChunk, ReadsExactlyTheRangeOrFails) {
  const auto path =
      std::filesystem::temp_directory_path() / ("ozt-chunk-" + std::to_string(::getpid()));
  // The temporary stream closes here, so the digits are written out before the first read.
  std::ofstream(path) << "0123456789";
  EXPECT_EQ(read_chunk(path, 3, 4).value(), "3456");
  EXPECT_EQ(read_chunk(path, 10, 0).value(), "");
  const auto short_read = read_chunk(path, 8, 4);
  ASSERT_FALSE(short_read.has_value());
  EXPECT_EQ(short_read.error().code, "file");
  // Removed before the last case, which needs the path to be missing.
  std::filesystem::remove(path);
  const auto missing = read_chunk(path, 0, 1);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message, "No such file or directory (os error 2)");
}

} // namespace
} // namespace ozt::transfer
