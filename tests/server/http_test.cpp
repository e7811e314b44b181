/*
 * Checks how requests are built and how answers, failures and redirects come back as values. Tests
 * of pure functions run tables of cases; the others start a StandInService of their own, set a
 * route or cue an answer, send a real request, then look at the result and at what the service
 * recorded. Failure shows at two levels: a result without a value means that no usable answer
 * came, while an answer with body_error set means that the head arrived but the body did not
 * arrive whole.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "server/http.hpp"
#include "support/stand_in_service.hpp"
#include "support/test_files.hpp"

namespace ozt::server {
namespace {

using namespace std::chrono_literals;
using testing::StandInService;

// Builds an answer without any network. body_error stays unset, so server_error reads the body
// unless the caller sets it afterwards.
HttpResponse answer_of(std::uint16_t status, std::string body) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

// Code and message fall back separately: a code of 7 is no string and becomes "http", while the
// "m" beside it is kept. Empty strings are strings, so they stay empty. duplicate_of is set only
// for the code "duplicate", and only from the top level of the body; if it is missing there the
// value is JSON null, which differs from nullopt.
TEST(ServerError, ReadsTheServiceErrorBodyAndFallsBackToTheStatus) {
  const struct {
    std::uint16_t status;
    std::string body;
    std::string code, message;
    std::optional<Json> duplicate; // nullopt: not set
  } cases[] = {
      {409, R"({"error":{"code":"duplicate","message":"Already there."},"duplicateOf":"ev-7"})",
       "duplicate", "Already there.", Json("ev-7")},
      {409, R"({"error":{"code":"duplicate","message":"Already there."}})", "duplicate",
       "Already there.", Json(nullptr)},
      {409, R"({"error":{"code":"duplicate","message":"x","duplicateOf":1}})", "duplicate", "x",
       Json(nullptr)},
      {409, R"({"error":{"code":"conflict","message":"x"},"duplicateOf":"ev-7"})", "conflict", "x",
       std::nullopt},
      {502, "<html>Bad gateway</html>", "http", "The server answered 502.", std::nullopt},
      {400, R"({"error":"nope"})", "http", "The server answered 400.", std::nullopt},
      {400, R"({"error":{"code":7,"message":"m"}})", "http", "m", std::nullopt},
      {403, R"({"error":{"code":"forbidden","message":7}})", "forbidden",
       "The server answered 403.", std::nullopt},
      {404, "", "http", "The server answered 404.", std::nullopt},
      {422, R"({"error":{"code":"","message":""}})", "", "", std::nullopt},
      {500, R"([{"error":{"code":"x"}}])", "http", "The server answered 500.", std::nullopt},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.body);
    const auto e = server_error(answer_of(c.status, c.body));
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.message, c.message);
    EXPECT_EQ(e.duplicate_of, c.duplicate);
  }
  // The body alone would give the code "x". Setting body_error makes server_error ignore it, even
  // though it parses.
  auto broken = answer_of(500, R"({"error":{"code":"x","message":"y"}})");
  broken.body_error = HttpError{"connection reset"};
  EXPECT_EQ(server_error(broken).code, "http"); // an unreadable body counts as null
}

TEST(SendAuthed, SendsTokenUserAgentAndSortedJsonAndReturnsAnyStatus) {
  StandInService service;
  service.route("PATCH", "/api/v1/things", [](const httplib::Request &, httplib::Response &r) {
    // A status outside 2xx shows that send_authed hands back whatever status came and leaves
    // judging it to the caller.
    r.status = 418;
    r.set_content("{}", "application/json");
  });
  // Keys go in out of order at both levels, and the test compares the raw text sent, so nested
  // objects must be sorted too.
  Json body = Json::object();
  body["zeta"] = 1;
  body["alpha"] = Json{{"y", 2}, {"b", 3}};
  const auto answer = send_authed("PATCH", service.origin(), "/api/v1/things", "tok", body);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 418);
  const auto seen = service.requests("/api/v1/things");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].header("Authorization"), "Bearer tok");
  EXPECT_EQ(seen[0].header("User-Agent"),
            "BrivelOZT-Desktop/" + testing::configured_version() + " (linux)");
  EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
  EXPECT_EQ(seen[0].body, R"({"alpha":{"b":3,"y":2},"zeta":1})");
}

// nullopt means no body at all, not a JSON null. No Content-Type goes out then, yet the POST still
// states a length of 0.
TEST(SendAuthed, WithoutABodySendsNoneAndNoContentType) {
  StandInService service;
  service.route("POST", "/api/v1/ping",
                [](const httplib::Request &, httplib::Response &r) { r.status = 204; });
  const auto answer = send_authed("POST", service.origin(), "/api/v1/ping", "tok", std::nullopt);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 204);
  const auto seen = service.requests("/api/v1/ping");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].body, "");
  EXPECT_EQ(seen[0].header("Content-Type"), "");
  EXPECT_EQ(seen[0].header("Content-Length"), "0");
}

TEST(JoinUrl, EncodesWhatAUrlMayNotCarryBare) {
  // The space and both kinds of quotes are encoded, the backticks and braces in the query stay
  // bare, and the fragment is dropped because it is never sent to a server.
  EXPECT_EQ(join_url("https://s.example", "/api/v1/a b/\"x\"?q=a b&n='1'&t=`{}`#frag"),
            "https://s.example/api/v1/a%20b/%22x%22?q=a%20b&n=%271%27&t=`{}`");
  // The two UTF-8 bytes of the accented letter are encoded one by one. Escapes already present are
  // neither decoded nor encoded again: %2F must not become a slash or %252F.
  EXPECT_EQ(join_url("https://s.example", "/api/v1/caf\xC3\xA9/%2F?x=%41"),
            "https://s.example/api/v1/caf%C3%A9/%2F?x=%41");
}

TEST(HttpClient, TimeLimitAndRefusedConnectionAreNetworkErrors) {
  StandInService service;
  // The stall is far longer than the 300 ms limit, so the client's limit is what ends the request.
  service.cue("/api/v1/slow", {.status = 200, .stall = 10s});
  const auto slow = http_client(300ms).send({.url = service.origin() + "/api/v1/slow"});
  ASSERT_FALSE(slow.has_value());
  EXPECT_TRUE(slow.error().timed_out);
  const auto e = network_error(slow.error());
  // Status 0 marks an error for which no HTTP status exists.
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.code, "network");
  EXPECT_TRUE(e.message.starts_with("Can't reach Brivel OZT: ")) << e.message;

  // Nothing is expected to listen on port 1. send_authed returns the converted error itself,
  // whereas the bare client's error above had to go through network_error first.
  const auto refused = send_authed("GET", "http://127.0.0.1:1", "/api/v1/x", "tok", std::nullopt);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().code, "network");
}

TEST(HttpClient, ABodyThatBreaksOffKeepsTheHeadAndSaysWhy) {
  StandInService service;
  // The connection drops before all 4000 bytes are out. Since the head came through, the result is
  // still an answer, with status 200 and a shorter body.
  service.cue("/api/v1/file", {.status = 200, .body = std::string(4000, 'a'), .drop = true});
  const auto answer = http_client().send({.url = service.origin() + "/api/v1/file"});
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 200);
  ASSERT_TRUE(answer->body_error.has_value());
  EXPECT_LT(answer->body.size(), 4000u);
}

TEST(HttpClient, StopsACollectedBodyAtItsCapWhileItArrives) {
  StandInService service;
  // The cap is 1 MiB, which 16 pieces of 64 KiB fill, and the service offers 256 MiB. A client
  // that read to the end and checked afterwards would far exceed the 33 MiB allowed below.
  constexpr std::size_t kCap = 1 << 20, kPiece = 64 << 10, kBody = 256 << 20;
  // Atomic because the handler adds to it on a thread of the service while the test's thread reads
  // it.
  std::atomic<std::size_t> sent{0};
  // Chunked, so no length warns the client: only counting the bytes as they come can stop it.
  service.route("GET", "/api/v1/huge", [&](const httplib::Request &, httplib::Response &r) {
    r.set_chunked_content_provider("application/json", [&](std::size_t, httplib::DataSink &sink) {
      const std::string piece(kPiece, ' ');
      // httplib calls this provider again and again. A write fails once the client has hung up;
      // returning false then ends the transfer as broken off, and true is kept for a body sent in
      // full.
      if (sent.load() >= kBody || !sink.write(piece.data(), piece.size())) {
        sink.done();
        return sent.load() < kBody ? false : true;
      }
      sent += piece.size();
      return true;
    });
  });
  HttpRequest request{.url = service.origin() + "/api/v1/huge"};
  request.max_body = kCap;
  const auto answer = http_client().send(request);
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(answer->body_error.has_value());
  EXPECT_TRUE(answer->body_error->too_large);
  EXPECT_LE(answer->body.size(), kCap);
  // Stopped before sent is read, as the handler may still be pushing pieces into socket buffers
  // after the client has returned.
  service.stop();
  // What the service got out before the client hung up: the cap and what sockets buffer.
  EXPECT_LT(sent.load(), kCap + (32u << 20));

  // A body of exactly the cap is collected whole.
  StandInService again;
  again.route("GET", "/api/v1/fits", [](const httplib::Request &, httplib::Response &r) {
    r.set_content(std::string(5000, 'x'), "text/plain");
  });
  request.url = again.origin() + "/api/v1/fits";
  // The request is used again with a new URL and cap. 5000 bytes against a cap of 5000 shows that
  // the limit itself is still allowed.
  request.max_body = 5000;
  const auto fits = http_client().send(request);
  ASSERT_TRUE(fits.has_value());
  EXPECT_FALSE(fits->body_error.has_value());
  EXPECT_EQ(fits->body.size(), 5000u);
}

TEST(HttpClient, FollowsRedirectsAndStreamsToASink) {
  StandInService service;
  service.route("GET", "/api/v1/old", [](const httplib::Request &, httplib::Response &r) {
    r.set_redirect("/api/v1/new");
  });
  service.route("GET", "/api/v1/new", [](const httplib::Request &, httplib::Response &r) {
    r.set_header("X-Kind", "new");
    r.set_content(std::string(100000, 'z'), "text/plain");
  });
  std::size_t streamed = 0;
  // Keeps the status of the last head handed to the sink, which must be that of the final answer
  // and not the redirect's 302.
  std::uint16_t head_status = 0;
  // The head goes to the first function and the body's pieces to the second. Both write to locals
  // by reference, which is fine because send returns only when the transfer is over.
  const BodySink sink{[&](const HttpResponse &head) {
                        head_status = head.status;
                        return true;
                      },
                      [&](std::string_view piece) {
                        streamed += piece.size();
                        return true;
                      }};
  const auto answer = http_client().send({.url = service.origin() + "/api/v1/old"}, &sink);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(head_status, 200);
  // The route wrote "X-Kind", so the lookup must ignore case.
  EXPECT_EQ(answer->header("x-kind"), "new");
  EXPECT_EQ(streamed, 100000u);
  // Bytes given to a sink are not collected as well, so large files need not fit in memory.
  EXPECT_TRUE(answer->body.empty());
}

// Two rules are checked apart. Leaving https is refused whatever the flag says; the flag adds that
// scheme, host and port must all stay the same, as a request carrying credentials needs.
TEST(RedirectRefusal, NeverLeavesHttpsAndKeepsCredentialsOnTheirOrigin) {
  const struct {
    std::string from, location;
    bool any_origin_ok, same_origin_ok; // followed without, and with, the same-origin rule
  } cases[] = {
      {"https://a.example/x", "http://a.example/x", false, false},
      {"https://a.example/x", "http://b.example/x", false, false},
      {"https://a.example/x", "ftp://a.example/x", false, false},
      {"https://a.example/x", "https://b.example/x", true, false},
      {"https://a.example/x", "//b.example/x", true, false},
      {"https://a.example/x", "https://a.example:8443/x", true, false},
      {"https://a.example/x", "https://A.EXAMPLE:443/y?q=1", true, true},
      {"https://a.example/x", "/y", true, true},
      {"https://a.example/x/y", "../z w", true, true},
      {"http://127.0.0.1:4680/x", "https://127.0.0.1:4680/x", true, false},
      {"http://127.0.0.1:4680/x", "http://localhost:4680/x", true, false},
      {"http://127.0.0.1:4680/x", "y", true, true},
      {"https://a.example/x", "http://[::1", false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.from + " -> " + c.location);
    // redirect_refusal gives something back only when it refuses, hence the negation.
    EXPECT_EQ(!redirect_refusal(c.from, c.location, false), c.any_origin_ok);
    EXPECT_EQ(!redirect_refusal(c.from, c.location, true), c.same_origin_ok);
  }
}

TEST(HttpClient, NeverSendsAHeaderThatCouldEndItsLine) {
  StandInService service;
  // The length 3 is needed for the third value: without it the string would end at the NUL and
  // test nothing.
  for (const std::string &value :
       {std::string("a\r\nX-Injected: yes"), std::string("a\nX-Injected: yes"),
        std::string("a\0b", 3), std::string("a\x7f")}) {
    // Dumped as JSON so that CR, LF and NUL show as escapes in the trace.
    SCOPED_TRACE(Json(value).dump());
    HttpRequest request{.url = service.origin() + "/api/v1/meta"};
    request.headers.emplace_back("Authorization", "Bearer " + value);
    const auto got = http_client().send(request);
    ASSERT_FALSE(got.has_value());
  }
  // The whole request must be held back; leaving out just the bad header would still reach the
  // service.
  EXPECT_TRUE(service.requests().empty());
  // A tab is the one control character allowed in a header value. Any status will do here, since
  // only a missing answer is an error.
  HttpRequest tabbed{.url = service.origin() + "/api/v1/meta"};
  tabbed.headers.emplace_back("X-Note", "a\tb");
  EXPECT_TRUE(http_client().send(tabbed).has_value());
}

TEST(DecodeJson, SortsKeysAndNeverQuotesTheBody) {
  const auto sorted = decode_json(R"({"b":1,"a":{"d":2,"c":3}})");
  ASSERT_TRUE(sorted.has_value());
  EXPECT_EQ(sorted->dump(), R"({"a":{"c":3,"d":2},"b":1})");
  // The text breaks off inside the token's string. JSON parsers often quote the last text they
  // read, so their message must not be passed on as it is.
  const auto bad = decode_json(R"({"refreshToken":"rt-secret-value)");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message.find("rt-secret"), std::string::npos) << bad.error().message;
  // An empty body is an error, not a JSON null.
  EXPECT_FALSE(decode_json("").has_value());
}

} // namespace
} // namespace ozt::server
