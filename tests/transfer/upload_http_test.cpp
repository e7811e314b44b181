#include <condition_variable>
#include <cstring>
#include <fstream>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "app/dispatch.hpp"
#include "server/session_fixture.hpp"
#include "support/fake_shell.hpp"
#include "support/test_files.hpp"
#include "support/test_services.hpp"
#include "transfer/service_link.hpp"
#include "transfer/upload.hpp"
#include "transfer/upload_stand_in.hpp"

namespace ozt::transfer {
namespace {

using namespace std::chrono_literals;
using ozt::testing::FakeShell;
using ozt::testing::StandInService;
using testing::ChunkFate;
using testing::UploadStandIn;

class RecordingPause final : public Pause {
public:
  std::vector<long> seconds;
  void wait(std::chrono::seconds length) override { seconds.push_back(length.count()); }
};

std::string random_bytes(std::size_t size, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; i += 8) {
    const auto word = random();
    std::memcpy(bytes.data() + i, &word, std::min<std::size_t>(8, size - i));
  }
  return bytes;
}

// A pause that holds the upload until the test lets it go.
class GatePause final : public Pause {
public:
  void wait(std::chrono::seconds length) override {
    std::unique_lock lock(mu_);
    seconds_.push_back(length.count());
    waiting_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  bool wait_until_paused(std::chrono::milliseconds limit) {
    std::unique_lock lock(mu_);
    return changed_.wait_for(lock, limit, [&] { return waiting_; });
  }
  void release() {
    std::lock_guard lock(mu_);
    open_ = true;
    changed_.notify_all();
  }
  std::vector<long> seconds() {
    std::lock_guard lock(mu_);
    return seconds_;
  }

private:
  std::mutex mu_;
  std::condition_variable changed_;
  bool waiting_ = false, open_ = false; // guarded by mu_
  std::vector<long> seconds_;           // guarded by mu_
};

const char *const kKeptDropping =
    "The connection kept dropping. The upload will resume when you retry.";
const char *const kNotTaken =
    "The server didn't take the upload. It will resume from what the server holds when you retry.";

// An upload of real files over loopback HTTP to the stand-in service, signed in, with pauses
// recorded instead of slept.
class UploadOverHttp : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = ozt::testing::make_test_dir("ozt-upload-http");
    services_.scope.allow_directory(dir_, true);
    ozt::testing::sign_in_directly(services_.auth, services_.keychain, service_);
  }
  void TearDown() override {
    service_.stop(); // a stalled chunk's handler may still be using uploads_
    std::filesystem::remove_all(dir_);
  }

  std::string file(const std::string &name, const std::string &bytes) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path.native();
  }

  CommandResult upload(const std::string &path, ServiceLink &link) {
    return upload_file(shell_, services_.scope, link, pause_, "up-1", "m-1", path,
                       Json{{"source", "scan"}});
  }

  // "stage:sent" of every upload event so far.
  std::vector<std::string> stages() const {
    std::vector<std::string> out;
    for (const auto &e : shell_.events())
      out.push_back(e.payload["stage"].get<std::string>() + ":" + e.payload["sent"].dump());
    return out;
  }

  // Offsets of the chunks sent, in order.
  std::vector<std::uint64_t> chunk_offsets() const { return uploads_.chunk_offsets(); }

  std::filesystem::path dir_;
  StandInService service_;
  UploadStandIn uploads_{service_, "m-1"};
  FakeShell shell_;
  ozt::testing::TestServices services_;
  RecordingPause pause_;
  ServiceLink link_{services_.auth, services_.keychain};
};

using Stages = std::vector<std::string>;

TEST_F(UploadOverHttp, TenMebibytesThroughTheCommand) {
  const auto bytes = random_bytes(10'485'760, 1);
  const auto path = file("Exhibit 4.PDF", bytes);
  ozt::testing::Answers answers;
  ASSERT_TRUE(app::dispatch_command(
      shell_, services_,
      ozt::testing::call_of("api_upload",
                            {{"id", "q-7"},
                             {"matterId", "m-1"},
                             {"file", path},
                             {"fields", {{"title", "Lease"}, {"custodian", nullptr}}}},
                            answers)));
  const auto reply = answers.wait(1, 60s);
  ASSERT_TRUE(reply.has_value());
  ASSERT_TRUE(reply->ok) << reply->value.dump();
  EXPECT_EQ(reply->value, Json::parse(R"({"code":"E-1","id":"ev-1","title":"Exhibit 4.PDF"})"));

  Json events = Json::array();
  for (const auto &e : shell_.events()) {
    EXPECT_EQ(e.name, "upload");
    events.push_back(e.payload);
  }
  EXPECT_EQ(events.dump(), Json::parse(R"([
    {"id":"q-7","stage":"hashing","sent":0,"total":10485760},
    {"id":"q-7","stage":"sending","sent":0,"total":10485760},
    {"id":"q-7","stage":"sending","sent":4194304,"total":10485760},
    {"id":"q-7","stage":"sending","sent":8388608,"total":10485760},
    {"id":"q-7","stage":"finishing","sent":10485760,"total":10485760},
    {"id":"q-7","stage":"done","sent":10485760,"total":10485760}])")
                               .dump());
  const auto upload = uploads_.upload_of(bytes);
  ASSERT_TRUE(upload.has_value());
  EXPECT_TRUE(upload->complete);
  EXPECT_EQ(upload->held, bytes);
  EXPECT_EQ(upload->mime_type, "application/pdf");
  EXPECT_EQ(upload->fields, Json::parse(R"({"title":"Lease"})"));
  for (const auto &r : service_.requests()) {
    if (r.method == "PUT") {
      EXPECT_EQ(r.header("Content-Type"), "application/octet-stream");
    }
  }
}

TEST_F(UploadOverHttp, OtherCommandsRunWhileAnUploadPauses) {
  GatePause gate;
  const app::Services gated{services_.scope, services_.auth, services_.keychain, gate};
  bool refused = false;
  uploads_.chunk_fate = [&](const auto &, std::uint64_t, std::size_t) {
    return std::exchange(refused, true) ? ChunkFate{} : ChunkFate{0, 503};
  };
  service_.route("GET", "/api/v1/report", [](const httplib::Request &, httplib::Response &r) {
    r.set_content("report", "text/plain");
  });

  ozt::testing::Answers upload_answer, other_answer;
  ASSERT_TRUE(
      app::dispatch_command(shell_, gated,
                            ozt::testing::call_of("api_upload",
                                                  {{"id", "q-1"},
                                                   {"matterId", "m-1"},
                                                   {"file", file("a.bin", random_bytes(100, 9))},
                                                   {"fields", nullptr}},
                                                  upload_answer)));
  ASSERT_TRUE(gate.wait_until_paused(30s));
  ASSERT_TRUE(app::dispatch_command(
      shell_, services_,
      ozt::testing::call_of("api_save_file",
                            {{"path", "/api/v1/report"}, {"dest", (dir_ / "report.txt").native()}},
                            other_answer)));
  const auto other = other_answer.wait(1, 30s);
  ASSERT_TRUE(other.has_value());
  EXPECT_TRUE(other->ok) << other->value.dump();
  EXPECT_EQ(upload_answer.size(), 0u); // still waiting out its pause

  gate.release();
  const auto upload = upload_answer.wait(1, 30s);
  ASSERT_TRUE(upload.has_value());
  EXPECT_TRUE(upload->ok) << upload->value.dump();
  EXPECT_EQ(gate.seconds(), (std::vector<long>{2}));
}

TEST_F(UploadOverHttp, OneHundredMebibytesPassAndOneByteMoreDoesNot) {
  const auto path = file("limit.bin", "");
  std::filesystem::resize_file(path, 104'857'600);
  const auto got = upload(path, link_);
  ASSERT_TRUE(got.has_value()) << got.error().message;
  EXPECT_EQ(uploads_.uploads().at("1").held.size(), 104'857'600u); // and its SHA-256 matched
  EXPECT_EQ(chunk_offsets().size(), 25u);

  std::filesystem::resize_file(path, 104'857'601);
  const auto events = shell_.events().size();
  const auto over = upload(path, link_);
  ASSERT_FALSE(over.has_value());
  EXPECT_EQ(over.error().code, "too_large");
  EXPECT_EQ(shell_.events().size(), events);
}

TEST_F(UploadOverHttp, FiveRefusalsThenSuccessAndTheSixthFails) {
  for (const int refusals : {5, 6}) {
    SCOPED_TRACE(refusals);
    pause_.seconds.clear();
    int seen = 0;
    uploads_.chunk_fate = [&](const auto &, std::uint64_t, std::size_t) {
      return ++seen <= refusals ? ChunkFate{0, seen % 2 ? 503 : 429} : ChunkFate{};
    };
    const auto got =
        upload(file("f" + std::to_string(refusals), random_bytes(5000, refusals)), link_);
    EXPECT_EQ(pause_.seconds, (std::vector<long>{2, 4, 8, 16, 16}));
    if (refusals == 5) {
      EXPECT_TRUE(got.has_value());
    } else {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().to_json(),
                (Json{{"status", 0}, {"code", "network"}, {"message", kKeptDropping}}));
    }
  }
}

// Services whose chunk answers never let the upload through: each must end it, saying the
// server did not take it, after a bounded number of chunks and bytes. Past 100 chunks the
// stand-in gives up with a 400, so a client that loops fails here instead of hanging.
TEST_F(UploadOverHttp, AServiceThatNeverLetsTheUploadAdvanceEndsIt) {
  const std::uint64_t size = 6 * 1'048'576;
  const struct {
    std::string name;
    std::function<ChunkFate(std::uint64_t offset, std::size_t length)> fate;
    std::vector<long> pauses;
    std::size_t chunks;
  } cases[] = {
      // 409 with current.received 0 for every chunk.
      {"conflict at zero",
       [](auto, auto) { return ChunkFate{0, 409, false, false, {}, 0}; },
       {2, 4, 8, 16, 16},
       6},
      // 200 with received 0 for every chunk.
      {"taken but nothing held",
       [](auto, auto) { return ChunkFate{0, 200, false, false, {}, 0}; },
       {2, 4, 8, 16, 16},
       6},
      // Claims the whole chunk while keeping none of it, so the next chunk is answered 409 with
      // the offset back at 0: forward and back for ever. Each claim moves forward from the 409
      // before it, so only the byte ceiling ends it.
      {"forward and back",
       [](std::uint64_t offset, std::size_t length) {
         return ChunkFate{0, 200, false, false, {}, offset + length};
       },
       {2, 2, 2, 2, 2, 2},
       12},
      // Holds one more byte of every chunk: always progress, never the file.
      {"one byte at a time", [](auto, auto) { return ChunkFate{1}; }, {}, 12},
  };
  std::uint64_t seed = 40;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    pause_.seconds.clear();
    const auto events_before = shell_.events().size();
    const auto chunks_before = chunk_offsets().size();
    int seen = 0;
    uploads_.chunk_fate = [&](const auto &, std::uint64_t offset, std::size_t length) {
      return ++seen > 100 ? ChunkFate{0, 400} : c.fate(offset, length);
    };
    const auto got = upload(file(c.name, random_bytes(size, ++seed)), link_);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().to_json(),
              (Json{{"status", 0}, {"code", "network"}, {"message", kNotTaken}}));
    const auto chunks = chunk_offsets().size() - chunks_before;
    EXPECT_EQ(chunks, c.chunks);
    EXPECT_LE(chunks * kChunkBytes, send_ceiling(size));
    EXPECT_EQ(pause_.seconds, c.pauses);
    // A "sending" per chunk, a "waiting" per pause, and the "hashing" first.
    EXPECT_EQ(shell_.events().size() - events_before, 1 + chunks + c.pauses.size());
  }
}

TEST_F(UploadOverHttp, AnUnauthorisedChunkEndsTheUploadAtOnce) {
  uploads_.chunk_fate = [](const auto &, std::uint64_t, std::size_t) { return ChunkFate{0, 401}; };
  const auto got = upload(file("a.txt", "abc"), link_);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().to_json(),
            Json::parse(R"({"status":401,"code":"busy","message":"Try later."})"));
  EXPECT_EQ(chunk_offsets().size(), 1u);
  EXPECT_TRUE(pause_.seconds.empty());
}

TEST_F(UploadOverHttp, AConflictRealignsWithTheServiceOrEndsTheUpload) {
  // A chunk answered 200 of which the service kept only part: the client moves on by the
  // chunk's length and the service answers the next chunk with 409 and where it stands. That
  // offset lies behind the one reached, so the answer counts as a failed attempt.
  const auto bytes = random_bytes(9'000'000, 3);
  int seen = 0;
  uploads_.chunk_fate = [&](const auto &, std::uint64_t, std::size_t) {
    ChunkFate fate;
    if (++seen == 1) {
      fate.keep = 1000;
      fate.drop = true;
    }
    return fate;
  };
  ASSERT_TRUE(upload(file("b.bin", bytes), link_).has_value());
  EXPECT_EQ(chunk_offsets(),
            (std::vector<std::uint64_t>{0, 4'194'304, 1000, 4'195'304, 8'389'608}));
  EXPECT_EQ(uploads_.upload_of(bytes)->held, bytes);
  EXPECT_EQ(pause_.seconds, (std::vector<long>{2}));

  uploads_.chunk_fate = [](const auto &, std::uint64_t, std::size_t) { return ChunkFate{0, 409}; };
  const auto got = upload(file("c.bin", random_bytes(10, 4)), link_);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().to_json(), Json::parse(R"({"status":409,"code":"conflict",
      "message":"The upload got out of step. Retry it."})"));
}

TEST_F(UploadOverHttp, AStalledChunkCountsAsAFailedAttempt) {
  ServiceLink impatient(services_.auth, services_.keychain, 500ms);
  const auto bytes = random_bytes(5000, 5);
  int seen = 0;
  uploads_.chunk_fate = [&](const auto &, std::uint64_t, std::size_t) {
    ChunkFate fate;
    if (++seen == 1)
      fate.stall = 800ms; // stored, but the answer comes too late
    return fate;
  };
  ASSERT_TRUE(upload(file("d.bin", bytes), impatient).has_value());
  EXPECT_EQ(pause_.seconds, (std::vector<long>{2}));
  EXPECT_EQ(chunk_offsets(), (std::vector<std::uint64_t>{0})); // the re-read knew
  EXPECT_EQ(stages(),
            (Stages{"hashing:0", "sending:0", "waiting:0", "finishing:5000", "done:5000"}));
  EXPECT_EQ(uploads_.upload_of(bytes)->held, bytes);
}

TEST_F(UploadOverHttp, AConnectionCutMidChunkIsAFailedAttemptAndTheReReadResumes) {
  const auto bytes = random_bytes(5000, 7);
  int seen = 0;
  uploads_.chunk_fate = [&](const auto &, std::uint64_t, std::size_t) {
    ChunkFate fate;
    if (++seen == 1) {
      fate.keep = 1000; // what arrived before the connection went
      fate.cut = true;
    }
    return fate;
  };
  ASSERT_TRUE(upload(file("cut.bin", bytes), link_).has_value());
  EXPECT_EQ(pause_.seconds, (std::vector<long>{2}));
  EXPECT_EQ(chunk_offsets(), (std::vector<std::uint64_t>{0, 1000}));
  EXPECT_EQ(stages(), (Stages{"hashing:0", "sending:0", "waiting:0", "sending:1000",
                              "finishing:5000", "done:5000"}));
  EXPECT_EQ(uploads_.upload_of(bytes)->held, bytes);
}

TEST_F(UploadOverHttp, ARetryResumesWhereTheServiceStopped) {
  const auto bytes = random_bytes(10'000'000, 6);
  const auto path = file("e.bin", bytes);
  uploads_.chunk_fate = [](const auto &, std::uint64_t offset, std::size_t) {
    return offset == 0 ? ChunkFate{} : ChunkFate{1000, 503};
  };
  uploads_.status_fate = [](const auto &) { return 500; };
  const auto failed = upload(path, link_);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().message, kKeptDropping);
  const auto held = uploads_.upload_of(bytes)->held.size();
  EXPECT_EQ(held, 4'194'304u + 6 * 1000);

  uploads_.chunk_fate = nullptr;
  const auto before = chunk_offsets().size();
  ASSERT_TRUE(upload(path, link_).has_value());
  EXPECT_EQ(chunk_offsets().at(before), held);
  EXPECT_EQ(uploads_.upload_of(bytes)->held, bytes);
}

TEST_F(UploadOverHttp, TheSameFileAgainIsADuplicate) {
  const auto path = file("f.pdf", "same bytes");
  ASSERT_TRUE(upload(path, link_).has_value());
  const auto count = shell_.events().size();
  const auto again = upload(path, link_);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->dump(), R"({"code":"E-1","duplicateOf":"ev-1"})");
  const auto all = stages();
  EXPECT_EQ(Stages(all.begin() + long(count), all.end()), (Stages{"hashing:0", "done:10"}));
}

TEST_F(UploadOverHttp, NoOneSignedInFailsBeforeAnyRequest) {
  ozt::testing::TestServices signed_out;
  signed_out.scope.allow_directory(dir_, true);
  ServiceLink link(signed_out.auth, signed_out.keychain);
  const auto before = service_.requests().size();
  const auto got = upload_file(shell_, signed_out.scope, link, pause_, "up-1", "m-1",
                               file("g.txt", "x"), nullptr);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().to_json(),
            Json::parse(R"({"status":401,"code":"signed_out","message":"Signed out."})"));
  EXPECT_EQ(service_.requests().size(), before);
}

// Many files of random sizes while the service drops connections mid-chunk, breaks answers off,
// stalls and refuses at random.
// Every upload that succeeds must leave exactly its bytes; every failure must say "network",
// and the retry must start from what the service holds.
TEST_F(UploadOverHttp, FaultInjectionKeepsEveryFileWholeOrSaysSo) {
  // Roomy enough that a busy machine (sanitizers, parallel tests) does not stall a healthy chunk.
  ServiceLink impatient(services_.auth, services_.keychain, 4000ms);
  std::mt19937_64 random(20240611);
  std::mutex mu;
  int stalls_left = 2; // each costs the client's time limit
  int burst = 0;       // failures still to come in a row; six end an upload
  std::map<std::string, int> injected;
  uploads_.chunk_fate = [&](const auto &, std::uint64_t, std::size_t length) {
    std::lock_guard lock(mu);
    const auto roll = random() % 100;
    ChunkFate fate;
    if (burst == 0 && roll < 8)
      burst = 6;
    if (burst == 0 && roll < 45)
      return fate;
    if (burst == 0 && (roll < 60 || stalls_left == 0)) {
      // An answer's body can only break off once the service has the whole chunk.
      fate.drop = true;
      ++injected["drop"];
      return fate;
    }
    fate.keep = random() % (length + 1); // part of the chunk got through
    if (burst > 0 || roll < 92) {
      burst = std::max(0, burst - 1);
      // The connection goes mid-chunk, or the service refuses what it got.
      const auto answer = std::array{0, 429, 500, 502, 503}[random() % 5];
      fate.cut = answer == 0;
      fate.status = answer;
      ++injected[fate.cut ? "cut" : "refusal"];
    } else {
      --stalls_left;
      fate.stall = 4300ms;
      ++injected["stall"];
    }
    return fate;
  };
  uploads_.status_fate = [&](const auto &) {
    std::lock_guard lock(mu);
    return random() % 4 == 0 ? 503 : 0;
  };

  int succeeded = 0, failed = 0;
  const std::size_t sizes[] = {0, 1, 4'194'304, 4'194'305, 9'999'999};
  for (int n = 0; n < 12; ++n) {
    const std::size_t size = n < 5 ? sizes[n] : random() % 9'000'000;
    const auto bytes = random_bytes(size, 100 + n);
    const auto path = file("f" + std::to_string(n) + ".bin", bytes);
    SCOPED_TRACE("file " + std::to_string(n) + " of " + std::to_string(size) + " bytes");
    for (int attempt = 0;; ++attempt) {
      ASSERT_LT(attempt, 8) << "the upload never finished";
      const auto held = uploads_.upload_of(bytes);
      const auto before = chunk_offsets().size();
      const auto got = upload(path, impatient);
      if (got) {
        ++succeeded;
        EXPECT_EQ(uploads_.upload_of(bytes)->held, bytes);
        break;
      }
      ++failed;
      EXPECT_EQ(got.error().code, "network") << got.error().message;
      // A retry resumes from the service's offset, not from the start.
      if (held && chunk_offsets().size() > before) {
        EXPECT_EQ(chunk_offsets()[before], std::min<std::uint64_t>(held->held.size(), size));
      }
    }
  }
  EXPECT_EQ(succeeded, 12);
  EXPECT_GT(failed, 0); // the retry path ran
  for (const auto *kind : {"drop", "cut", "refusal", "stall"})
    EXPECT_GT(injected[kind], 0) << kind; // the seed reaches every fault
}

} // namespace
} // namespace ozt::transfer
