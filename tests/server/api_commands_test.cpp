/*
 * Drives the API commands against a local HTTP service and checks the result, the requests that
 * reached the service and the files left in the session directory. A test usually signs in
 * directly, cues answers or sets a route for a path, runs a command, then compares counts, error
 * codes and sizes. Cued answers are used up in order, one per request, so the order of cues must
 * match the order of calls. The session directory is shared by the whole process and is removed
 * after each test. Handlers run beside the test, so what they share with it is atomic or waited
 * for.
 */
#include <atomic>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <atomic>

#include "base/session_dir.hpp"
#include "server/api_commands.hpp"
#include "server/commands.hpp"
#include "server/session_commands.hpp"
#include "server/session_fixture.hpp"

namespace ozt::server {
namespace {

using namespace std::chrono_literals;
using testing::StandInService;

// Counting requests to this path shows how often a command renewed its token.
const char *const kRefresh = "/api/v1/auth/refresh";

std::string read_file(const std::string &path) {
  // Binary mode keeps the bytes as stored, so they can be compared with what the service sent.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The files of the session directory and their sizes.
std::map<std::string, std::uintmax_t> session_files() {
  std::map<std::string, std::uintmax_t> out;
  // With an error code instead of exceptions, a directory that does not exist simply gives an
  // empty map. Tests rely on that after a sign-out or a refused fetch.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(base::session_temp_dir(), ec), end; !ec && it != end;
       it.increment(ec))
    out[it->path().filename()] = std::filesystem::file_size(it->path(), ec);
  return out;
}

// Tests poll this while a fetch is still writing, to see how much of a body has reached the disk.
std::uintmax_t session_bytes() {
  std::uintmax_t total = 0;
  for (const auto &[_, size] : session_files())
    total += size;
  return total;
}

class ApiCommands : public ::testing::Test {
protected:
  ApiCommands() {
    // An echo of what arrived, for any authorised caller.
    for (const auto *method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
      service.route(method, "/api/v1/echo",
                    [this](const httplib::Request &q, httplib::Response &r) {
                      // An echo that comes back therefore also proves that the command sent a
                      // token the service accepts.
                      if (!service.authorized(q)) {
                        r.status = 401;
                        r.set_content(StandInService::error_body("unauthorized", "Who are you?"),
                                      "application/json");
                        return;
                      }
                      Json echo = Json::object();
                      echo["method"] = q.method;
                      echo["body"] = q.body;
                      echo["contentType"] = q.get_header_value("Content-Type");
                      r.set_content(echo.dump(), "application/json");
                    });
  }
  // Files left behind would count against the next test's budget and spoil its comparisons of the
  // directory.
  ~ApiCommands() override { base::remove_session_temp_dir(); }

  StandInService service;
  AuthState auth;
  MemoryKeychain keychain;
};

// The row with an empty method and a v2 path has both parts wrong and must answer bad_path, which
// fixes the order of the checks. The same empty method with a v1 path gives bad_method. The bare
// "/api/v1" is refused too, for want of the slash after it.
TEST_F(ApiCommands, ChecksThePathBeforeTheMethodAndSendsNothingWhenRefused) {
  testing::sign_in_directly(auth, keychain, service);
  const struct {
    std::string method, path, code;
  } cases[] = {
      {"GET", "/api/v2/x", "bad_path"},    {"GET", "api/v1/x", "bad_path"},
      {"GET", "/API/v1/x", "bad_path"},    {"GET", "/api/v1", "bad_path"},
      {"", "/api/v2/x", "bad_path"},       {"", "/api/v1/x", "bad_method"},
      {"GE T", "/api/v1/x", "bad_method"}, {"G\xC3\xA9T", "/api/v1/x", "bad_method"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.method + " " + c.path);
    const auto got = api_request(auth, keychain, c.method, c.path, std::nullopt);
    ASSERT_FALSE(got.has_value());
    // Status 0 marks an error made on this side, without an HTTP answer behind it.
    EXPECT_EQ(got.error().status, 0);
    EXPECT_EQ(got.error().code, c.code);
    EXPECT_EQ(got.error().message,
              c.code == "bad_path" ? "Only Desktop API paths are allowed." : "Unknown method.");
  }
  EXPECT_TRUE(service.requests().empty());
  EXPECT_EQ(request_method("patch"), "PATCH");
  EXPECT_EQ(request_method("po\xC5\xBFt"), "POST"); // long s upper-cases to S
  EXPECT_EQ(request_method("x-custom.1~"), "X-CUSTOM.1~");
}

// A missing body and a JSON null are treated alike: nothing is sent, and no content type either.
// Values that merely look empty, 0 and "", are real bodies and go out as the texts 0 and "" with
// their quotes. Object keys arrive sorted at each level, so {"b":…,"a":true} is sent with "a"
// first.
TEST_F(ApiCommands, SendsTheBodyOnlyWhenItIsNotNull) {
  testing::sign_in_directly(auth, keychain, service);
  const struct {
    std::string method;
    std::optional<Json> body;
    std::string sent_method, sent_body, content_type;
  } cases[] = {
      {"post", std::nullopt, "POST", "", ""},
      {"post", Json(nullptr), "POST", "", ""},
      {"Patch", Json(0), "PATCH", "0", "application/json"},
      {"PUT", Json(""), "PUT", "\"\"", "application/json"},
      {"post", Json::parse(R"({"b":[1,{"d":1,"c":2}],"a":true})"), "POST",
       R"({"a":true,"b":[1,{"c":2,"d":1}]})", "application/json"},
      {"gEt", std::nullopt, "GET", "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sent_method + " " + c.sent_body);
    // The query must pass the path check and still reach the echo route.
    const auto got = api_request(auth, keychain, c.method, "/api/v1/echo?x=1", c.body);
    ASSERT_TRUE(got.has_value()) << got.error().message;
    EXPECT_EQ((*got)["method"], c.sent_method);
    EXPECT_EQ((*got)["body"], c.sent_body);
    EXPECT_EQ((*got)["contentType"], c.content_type);
  }
}

TEST_F(ApiCommands, ReadsAnswersAsJsonWith204AsNull) {
  testing::sign_in_directly(auth, keychain, service);
  // Six answers for the six requests below, in the same order: no content, a literal null, an
  // empty 200, an object, an error with extra data, and a body that breaks off.
  service.cue("/api/v1/x", {.status = 204});
  service.cue("/api/v1/x", {.status = 200, .body = "null"});
  service.cue("/api/v1/x", {.status = 200, .body = ""});
  service.cue("/api/v1/x", {.status = 200, .body = R"({"z":1,"a":2})"});
  service.cue(
      "/api/v1/x",
      {.status = 409,
       .body =
           R"({"error":{"code":"duplicate","message":"Have it."},"duplicateOf":{"id":"e1","code":"EX-1"}})"});
  service.cue("/api/v1/x", {.status = 200, .body = R"({"long":"body"})", .drop = true});

  auto got = api_request(auth, keychain, "DELETE", "/api/v1/x", std::nullopt);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, Json(nullptr));
  got = api_request(auth, keychain, "POST", "/api/v1/x", Json::object());
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, Json(nullptr));
  // Only a 204 may come without text. An empty 200 is not JSON, so it is an error and not null.
  got = api_request(auth, keychain, "GET", "/api/v1/x", std::nullopt);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "bad_response");
  EXPECT_EQ(got.error().status, 0);
  got = api_request(auth, keychain, "GET", "/api/v1/x", std::nullopt);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->dump(), R"({"a":2,"z":1})");
  got = api_request(auth, keychain, "POST", "/api/v1/x", std::nullopt);
  ASSERT_FALSE(got.has_value());
  // The fields of the service's "error" object move to the top level beside the status, and
  // duplicateOf is carried along so that the page can point to the existing entry.
  EXPECT_EQ(
      got.error().to_json().dump(),
      R"({"status":409,"code":"duplicate","message":"Have it.","duplicateOf":{"code":"EX-1","id":"e1"}})");
  // A body cut short counts as bad_response here, while api_fetch_file reports the same break as
  // "network".
  got = api_request(auth, keychain, "GET", "/api/v1/x", std::nullopt);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "bad_response");
}

TEST_F(ApiCommands, RetriesOnceAfterA401WithAFreshToken) {
  // The token from sign-in is kept to show further down that the refresh replaced it.
  const auto first = testing::sign_in_directly(auth, keychain, service);
  service.cue("/api/v1/echo",
              {.status = 401, .body = StandInService::error_body("expired", "Old.")});
  auto got = api_request(auth, keychain, "GET", "/api/v1/echo", std::nullopt);
  ASSERT_TRUE(got.has_value()) << got.error().message;
  EXPECT_EQ((*got)["method"], "GET");
  // Two requests: the one refused with the cued 401 and the repeat, which the echo route answers
  // once the cue is used up.
  EXPECT_EQ(service.count("/api/v1/echo"), 2u);
  EXPECT_EQ(service.count(kRefresh), 1u);
  EXPECT_NE(auth.lock()->access->token, first.access);

  // Twice 401: the second answer stands, with the service's own words.
  service.cue("/api/v1/echo",
              {.status = 401, .body = StandInService::error_body("expired", "Old.")});
  // This second cue meets the repeat. Its code "locked" must come back instead of "expired", and
  // no third request may follow: the totals go from 2 to 4 requests and from 1 to 2 refreshes.
  service.cue("/api/v1/echo",
              {.status = 401, .body = StandInService::error_body("locked", "Held.")});
  got = api_request(auth, keychain, "GET", "/api/v1/echo", std::nullopt);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().status, 401);
  EXPECT_EQ(got.error().code, "locked");
  EXPECT_EQ(service.count("/api/v1/echo"), 4u);
  EXPECT_EQ(service.count(kRefresh), 2u);
}

TEST_F(ApiCommands, A401WhoseRefreshIsRefusedSignsOutWithoutASecondRequest) {
  testing::sign_in_directly(auth, keychain, service);
  service.cue("/api/v1/echo", {.status = 401, .body = "{}"});
  // Refusing the refresh ends the session: the stored secret is deleted, and the caller gets
  // signed_out instead of the empty error body of the first answer.
  service.cue(kRefresh, {.status = 401, .body = "{}"});
  const auto got = api_request(auth, keychain, "GET", "/api/v1/echo", std::nullopt);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().to_json(),
            Json::parse(R"({"status":401,"code":"signed_out","message":"Signed out."})"));
  EXPECT_EQ(service.count("/api/v1/echo"), 1u);
  EXPECT_EQ(keychain.size(), 0u);

  // With the session gone the answer is made locally, so the request count stays at 1.
  const auto later = api_request(auth, keychain, "GET", "/api/v1/echo", std::nullopt);
  ASSERT_FALSE(later.has_value());
  EXPECT_EQ(later.error().code, "signed_out");
  EXPECT_EQ(service.count("/api/v1/echo"), 1u);
}

TEST_F(ApiCommands, MetaNeedsNoSessionSendsNoTokenAndDoesNotRetry) {
  // The path of the given address is dropped: the request still arrives at /api/v1/meta.
  auto got = api_meta(service.origin() + "/whatever");
  ASSERT_TRUE(got.has_value()) << got.error().message;
  EXPECT_EQ((*got)["apiVersion"], 1);
  EXPECT_EQ(service.requests("/api/v1/meta")[0].header("Authorization"), "");

  service.cue("/api/v1/meta", {.status = 401, .body = StandInService::error_body("nope", "No.")});
  got = api_meta(service.origin());
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().status, 401);
  EXPECT_EQ(got.error().code, "nope");
  // One request from the first call and one from this; a retry after the 401 would make it three.
  EXPECT_EQ(service.count("/api/v1/meta"), 2u);

  service.cue("/api/v1/meta", {.status = 200, .body = "<html>"});
  got = api_meta(service.origin());
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "bad_response");

  // Plain http to another host is refused as bad_server. The loopback address passes that check
  // and fails only at connecting, which gives "network".
  got = api_meta("http://10.0.0.2");
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "bad_server");
  EXPECT_EQ(api_meta("http://127.0.0.1:1").error().code, "network");
}

// The bound applies to api_meta and api_request alike and is tested at its edge: 256 levels still
// parse, while 30,000 are refused with an ordinary error.
TEST_F(ApiCommands, AnswersNestedTooDeepAreBadResponsesAndTheProgramGoesOn) {
  // 30,000 nested arrays (60 KB) from any address typed at sign-in overflowed the stack.
  const std::string deep = std::string(30000, '[') + std::string(30000, ']');
  service.cue("/api/v1/meta", {.status = 200, .body = deep});
  auto got = api_meta(service.origin());
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "bad_response");
  EXPECT_EQ(got.error().message, "error decoding response body: nesting deeper than 256 levels");

  testing::sign_in_directly(auth, keychain, service);
  service.cue("/api/v1/echo", {.status = 200, .body = deep});
  got = api_request(auth, keychain, "GET", "/api/v1/echo", std::nullopt);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "bad_response");

  // Real documents nest far less; the bound is generous.
  const std::string fine = std::string(256, '[') + std::string(256, ']');
  service.cue("/api/v1/meta", {.status = 200, .body = fine});
  got = api_meta(service.origin());
  ASSERT_TRUE(got.has_value()) << got.error().message;
}

TEST_F(ApiCommands, AnAnswerLargerThanThePageCanTakeIsRefusedBeforeItsBodyIsRead) {
  testing::sign_in_directly(auth, keychain, service);
  // 600u << 20 is 600 MiB, sent in pieces of 1 MiB.
  constexpr std::size_t kAnnounced = 600u << 20, kPiece = 1 << 20;
  std::atomic<std::size_t> sent{0};
  // 600 MB announced; the service gives up after 64 MB, which a client reading it all would
  // report as a body that broke off.
  service.route("GET", "/api/v1/huge", [&](const httplib::Request &, httplib::Response &r) {
    r.set_content_provider(
        kAnnounced, "application/json", [&](std::size_t, std::size_t, httplib::DataSink &sink) {
          const std::string piece(kPiece, ' ');
          // Returning false breaks the connection, either at 64 MiB or as soon as the client has
          // closed its side. The count grows only after a piece was written.
          if (sent.load() >= (64u << 20) || !sink.write(piece.data(), piece.size()))
            return false;
          sent += piece.size();
          return true;
        });
  });
  const auto got = api_request(auth, keychain, "GET", "/api/v1/huge", std::nullopt);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "too_large");
  EXPECT_EQ(got.error().message, "The answer is too large for the window.");
  service.stop();
  // The count covers what the sockets took, which can run ahead of what the client read. The limit
  // of 32 MiB leaves room for that, yet stays well under the 64 MiB at which the service itself
  // gives up.
  EXPECT_LT(sent.load(), std::size_t{32} << 20);
}

// The type is cut at the first semicolon and then compared exactly, upper and lower case included.
// So "image/png; charset=binary" gives png, while "Image/PNG" and the unlisted "image/jpg" fall
// back to bin.
TEST_F(ApiCommands, FetchStoresTheBodyUnderARandomNameWithTheTypesExtension) {
  testing::sign_in_directly(auth, keychain, service);
  const struct {
    std::optional<std::string> type;
    std::string extension;
  } cases[] = {
      {"image/png; charset=binary", "png"},
      {"image/jpeg", "jpg"},
      {"image/jpg", "bin"},
      {"Image/PNG", "bin"},
      {"application/pdf", "pdf"},
      {"audio/x-m4a", "m4a"},
      {"text/plain;charset=utf-8", "txt"},
      {"video/quicktime", "mov"},
      {"", "bin"},
  };
  std::set<std::string> names;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type.value_or("<none>"));
    // Setting the route again replaces the handler of the round before, so the body compared below
    // belongs to this row.
    service.route("GET", "/api/v1/file", [&](const httplib::Request &, httplib::Response &r) {
      r.body = "bytes of " + c.type.value_or("none");
      if (c.type)
        r.set_header("Content-Type", *c.type);
    });
    const auto got = api_fetch_file(auth, keychain, "/api/v1/file");
    ASSERT_TRUE(got.has_value()) << got.error().message;
    const std::filesystem::path path = got->get<std::string>();
    EXPECT_EQ(path.parent_path(), base::session_temp_dir());
    EXPECT_EQ(path.extension(), "." + c.extension);
    EXPECT_EQ(path.stem().string().size(), 16u);
    EXPECT_EQ(read_file(path), "bytes of " + c.type.value_or("none"));
    // insert() reports false for a name already in the set, so a repeated file name fails here.
    EXPECT_TRUE(names.insert(path.filename()).second);
  }
  EXPECT_EQ(extension_for("image/png\x01"), "bin");
  EXPECT_EQ(extension_for(std::nullopt), "bin"); // the stand-in always sends a type
}

TEST_F(ApiCommands, FetchFailuresKeepTheirOwnCodes) {
  testing::sign_in_directly(auth, keychain, service);
  // For a file, 204 is a success with nothing in it: the path of an empty file comes back, not
  // null.
  service.cue("/api/v1/file", {.status = 204});
  const auto empty = api_fetch_file(auth, keychain, "/api/v1/file");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(read_file(empty->get<std::string>()), "");

  service.cue("/api/v1/file",
              {.status = 404, .body = StandInService::error_body("missing", "Gone.")});
  auto got = api_fetch_file(auth, keychain, "/api/v1/file");
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().status, 404);
  EXPECT_EQ(got.error().code, "missing");

  // The empty file of the first fetch is still there, so the directory is compared with this
  // snapshot and not with an empty one.
  const auto before = session_files();
  service.cue("/api/v1/file", {.status = 200, .body = std::string(5000, 'p'), .drop = true});
  got = api_fetch_file(auth, keychain, "/api/v1/file");
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "network");
  EXPECT_TRUE(got.error().message.starts_with("Can't reach Brivel OZT: "));
  EXPECT_EQ(session_files(), before); // what arrived is not left behind

  got = api_fetch_file(auth, keychain, "/files/x");
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "bad_path");

  // A link planted where the session directory belongs is not written through.
  base::remove_session_temp_dir();
  const auto elsewhere =
      std::filesystem::temp_directory_path() / ("ozt-planted-" + std::to_string(::getpid()));
  std::filesystem::create_directories(elsewhere);
  // The directory was removed above because the link needs its name to be free. A fetch that
  // followed the link would leave its file in `elsewhere`, which must stay empty.
  std::filesystem::create_directory_symlink(elsewhere, base::session_temp_dir());
  service.cue("/api/v1/file", {.status = 200, .body = "x"});
  got = api_fetch_file(auth, keychain, "/api/v1/file");
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "cache");
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  std::filesystem::remove_all(elsewhere);
}

TEST_F(ApiCommands, FetchWritesTheBodyToItsFileAsItArrives) {
  testing::sign_in_directly(auth, keychain, service);
  auto sent = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::uintmax_t on_disk_midway = 0;
  // Two thirds in, the service waits until most of what it sent is on disk: a fetch that held
  // the body in memory until its end would never get there.
  service.route(
      "GET", "/api/v1/big",
      testing::repeated_body("application/pdf", "%PDF", 48u << 20, sent, [&](std::uint64_t so_far) {
        // The callback gets the number of bytes sent so far, and the test acts once, at 32 MiB of
        // 48. Only 16 MiB need to be on disk by then, since the rest may still be in buffers. The
        // wait ends after 3000 × 10 ms, so a fetch that holds everything in memory fails the check
        // below and does not hang.
        if (so_far != 32u << 20)
          return;
        for (int i = 0; i < 3000 && session_bytes() < 16u << 20; ++i)
          std::this_thread::sleep_for(10ms);
        on_disk_midway = session_bytes();
      }));
  const auto got = api_fetch_file(auth, keychain, "/api/v1/big");
  ASSERT_TRUE(got.has_value()) << got.error().message;
  EXPECT_GE(on_disk_midway, 16u << 20);
  EXPECT_EQ(std::filesystem::file_size(got->get<std::string>()), 48u << 20);
}

TEST_F(ApiCommands, AFetchPastItsBudgetStopsAndLeavesNoFile) {
  testing::sign_in_directly(auth, keychain, service);
  auto sent = std::make_shared<std::atomic<std::uint64_t>>(0);
  // As good as endless: a fetch that never stopped would take all of it and succeed.
  service.route("GET", "/api/v1/endless",
                testing::repeated_body("video/mp4", "frame ", 256u << 20, sent));
  // The first number of the budget limits one file, the second the whole session directory. Here
  // the file limit of 4 MiB is the one that is hit, hence too_large and a message naming 4 MB.
  const auto got = api_fetch_file(auth, keychain, "/api/v1/endless", {4u << 20, 64u << 20});
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().to_json(), Json::parse(R"({"status":0,"code":"too_large",
      "message":"Files over 4 MB can't be shown."})"));
  EXPECT_LT(sent->load(), 64u << 20); // it stopped soon after the budget
  EXPECT_TRUE(session_files().empty());
}

TEST_F(ApiCommands, FetchesShareTheSessionDirectorysBudget) {
  testing::sign_in_directly(auth, keychain, service);
  service.route("GET", "/api/v1/part", [](const httplib::Request &, httplib::Response &r) {
    r.set_content(std::string(3u << 20, 'p'), "application/pdf");
  });
  // Each file of 3 MiB is within the limit of 4. Two make 6 MiB and fit into 7, but a third would
  // make 9, so it fails with "cache", the code for a full directory, and not with too_large.
  const base::FetchedFileBudget budget{4u << 20, 7u << 20};
  for (int i = 0; i < 2; ++i) {
    const auto got = api_fetch_file(auth, keychain, "/api/v1/part", budget);
    ASSERT_TRUE(got.has_value()) << got.error().message;
  }
  const auto kept = session_files();
  EXPECT_EQ(kept.size(), 2u);
  const auto full = api_fetch_file(auth, keychain, "/api/v1/part", budget);
  ASSERT_FALSE(full.has_value());
  EXPECT_EQ(full.error().to_json(), Json::parse(R"({"status":0,"code":"cache",
      "message":"Files shown this session already take 7 MB. Sign out or restart Brivel OZT to free the space."})"));
  // A refused fetch must neither add a file nor remove earlier ones, as the page may still show
  // them.
  EXPECT_EQ(session_files(), kept);

  base::remove_session_temp_dir(); // as a sign-out does
  // Removing the directory also frees its share of the budget, so the same fetch works again.
  EXPECT_TRUE(api_fetch_file(auth, keychain, "/api/v1/part", budget).has_value());
}

// Waits up to ten seconds for `done`; the stand-in's handlers use it so that no test can hang.
template <class F> bool wait_for(F done) {
  for (int i = 0; i < 1000 && !done(); ++i)
    std::this_thread::sleep_for(10ms);
  // Asks once more after the last sleep, so a condition met during it still counts.
  return done();
}

// A fetch that started first and finishes last, while six more run side by side, must not take
// the room the others filled: the budget holds for what is on disk in all, whatever the order.
// Failed fetches give their room back, so what is left can be fetched after them.
TEST_F(ApiCommands, TheBudgetHoldsForFetchesSideBySide) {
  constexpr std::uint64_t kMiB = 1u << 20;
  // At most three files of 3 MiB fit into the 10 MiB for the whole directory.
  const base::FetchedFileBudget budget{4 * kMiB, 10 * kMiB};
  testing::sign_in_directly(auth, keychain, service);
  std::atomic<bool> others_done{false};
  auto slow_sent = std::make_shared<std::atomic<std::uint64_t>>(0);
  service.route("GET", "/api/v1/slow",
                testing::repeated_body("application/pdf", "s", 3 * kMiB, slow_sent,
                                       [&](std::uint64_t so_far) {
                                         // The slow fetch stops here with 1 of its 3 MiB sent,
                                         // until the six others have ended or ten seconds have
                                         // passed.
                                         if (so_far == kMiB)
                                           wait_for([&] { return others_done.load(); });
                                       }));
  service.route("GET", "/api/v1/part", [](const httplib::Request &, httplib::Response &r) {
    r.set_content(std::string(3 * kMiB, 'p'), "application/pdf");
  });
  // A future from std::async waits in its destructor, so even if a check below ends the test
  // early, the fetch is over before the locals it refers to are gone.
  auto slow = std::async(std::launch::async,
                         [&] { return api_fetch_file(auth, keychain, "/api/v1/slow", budget); });
  // The others must not start before the slow fetch has data on disk, or the overlap under test
  // would not happen.
  ASSERT_TRUE(wait_for([&] { return session_bytes() >= kMiB; }));
  std::vector<std::future<base::CommandResult>> fast;
  for (int i = 0; i < 6; ++i)
    fast.push_back(std::async(std::launch::async, [&] {
      return api_fetch_file(auth, keychain, "/api/v1/part", budget);
    }));
  std::vector<base::CommandResult> results;
  for (auto &f : fast)
    results.push_back(f.get());
  // Set only after the six results are in, so that the slow fetch really finishes last.
  others_done = true;
  results.push_back(slow.get());

  std::size_t kept = 0;
  for (const auto &got : results) {
    if (got) {
      ++kept;
    } else {
      EXPECT_EQ(got.error().code, "cache") << got.error().message;
    }
  }
  // Which fetches win depends on timing, so the checks hold for any outcome: at least one
  // succeeds, failures are "cache", and the directory holds whole files within the budget.
  EXPECT_GT(kept, 0u);
  EXPECT_EQ(session_files().size(), kept) << "a failed fetch leaves no file";
  const auto held = session_bytes();
  EXPECT_LE(held, 10 * kMiB);
  EXPECT_EQ(held, 3 * kMiB * kept);

  // Exactly the room left fits, and not a byte more.
  const auto left = 10 * kMiB - held;
  service.route("GET", "/api/v1/rest", [left](const httplib::Request &, httplib::Response &r) {
    r.set_content(std::string(left + 1, 'r'), "application/pdf");
  });
  EXPECT_FALSE(api_fetch_file(auth, keychain, "/api/v1/rest", budget).has_value());
  service.route("GET", "/api/v1/rest", [left](const httplib::Request &, httplib::Response &r) {
    r.set_content(std::string(left, 'r'), "application/pdf");
  });
  const auto fits = api_fetch_file(auth, keychain, "/api/v1/rest", budget);
  EXPECT_TRUE(fits.has_value()) << fits.error().message;
}

// A sign-out while a fetch waits for its answer, or while its body arrives: the fetch keeps
// nothing, and the session directory the sign-out removed is not made again.
TEST_F(ApiCommands, AFetchAnsweredAfterSignOutKeepsNothing) {
  for (const bool mid_body : {false, true}) {
    SCOPED_TRACE(mid_body ? "signed out mid-body" : "signed out before the answer");
    // The round before ended signed out, so each round needs a new session.
    testing::sign_in_directly(auth, keychain, service);
    // The service's handler may go on writing after the fetch has given up, past this round, so
    // it holds what it shares with the test and takes its round by value.
    struct Flags {
      std::atomic<bool> asked{false}, signed_out{false};
    };
    const auto flags = std::make_shared<Flags>();
    auto sent = std::make_shared<std::atomic<std::uint64_t>>(0);
    const auto body = testing::repeated_body("application/pdf", "b", 3u << 20, sent,
                                             [flags, mid_body](std::uint64_t so_far) {
                                               // The first round holds the service at 0 bytes,
                                               // before any of the body, and the second at 1 MiB of
                                               // 3.
                                               if (so_far == (mid_body ? 1u << 20 : 0u)) {
                                                 flags->asked = true;
                                                 wait_for([&] { return flags->signed_out.load(); });
                                               }
                                             });
    service.route("GET", "/api/v1/late", body);
    auto fetch = std::async(std::launch::async,
                            [&] { return api_fetch_file(auth, keychain, "/api/v1/late"); });
    ASSERT_TRUE(wait_for([&] { return flags->asked.load(); }));
    if (mid_body) {
      // Waiting for the bytes on disk makes sure that the sign-out meets a partly written file.
      ASSERT_TRUE(wait_for([&] { return session_bytes() >= 1u << 20; }));
    }
    revoke_and_clear(auth, keychain);
    // Set only after revoke_and_clear has returned, so the rest of the body arrives when the
    // session is already gone. The fetch must notice that and answer signed_out, not report
    // success or a disk error.
    flags->signed_out = true;
    const auto got = fetch.get();
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().code, "signed_out");
    EXPECT_FALSE(std::filesystem::exists(base::session_temp_dir()));
  }
}

// The 401 is made locally: without a session nothing is sent, not even an attempt to refresh.
TEST_F(ApiCommands, SignedOutRequestsAnswerSignedOut) {
  const auto got = api_request(auth, keychain, "GET", "/api/v1/echo", std::nullopt);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().status, 401);
  EXPECT_EQ(got.error().code, "signed_out");
  EXPECT_TRUE(service.requests().empty());
}

} // namespace
} // namespace ozt::server
