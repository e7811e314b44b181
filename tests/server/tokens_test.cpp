/*
 * Covers the token side of a session: parsing token answers, handing out an access token, and
 * sending requests that carry a credential. access_token uses the cached token while more than 30
 * s remain; otherwise it reads the refresh token from the keychain, posts it and stores the new
 * pair. It does this under the session lock, so callers that arrive meanwhile wait and then find
 * the fresh token. A refusal by the service removes the item and the cached token, while the other
 * failures tested leave both for a later try.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/session_commands.hpp"
#include "server/session_fixture.hpp"
#include "server/tokens.hpp"

namespace ozt::server {
namespace {

using namespace std::chrono_literals;
using testing::StandInService;
using testing::StepClock;

const char *const kRefresh = "/api/v1/auth/refresh";

TEST(ParseTokenResponse, RefusesMissingDuplicatedAndIllTypedMembers) {
  // expiresIn has to be a whole number that fits 64 unsigned bits: 18446744073709551615 is the
  // largest and passes, one more fails, and so do 3600.5 and even 3600.0. A repeated accessToken
  // is refused, while a repeated member that is not read, here x, is let through.
  const struct {
    std::string body;
    bool ok;
  } cases[] = {
      {R"({"accessToken":"a","refreshToken":"r","expiresIn":3600})", true},
      {R"({"expiresIn":0,"refreshToken":"r","accessToken":"a","extra":[1,2]})", true},
      {R"({"accessToken":"a","refreshToken":"r","expiresIn":18446744073709551615})", true},
      {R"({"accessToken":"a","refreshToken":"r","expiresIn":18446744073709551616})", false},
      {R"({"accessToken":"a","refreshToken":"r","expiresIn":3600.5})", false},
      {R"({"accessToken":"a","refreshToken":"r","expiresIn":3600.0})", false},
      {R"({"accessToken":"a","refreshToken":"r","expiresIn":-1})", false},
      {R"({"accessToken":"a","refreshToken":"r","expiresIn":"3600"})", false},
      {R"({"accessToken":"a","refreshToken":"r"})", false},
      {R"({"accessToken":null,"refreshToken":"r","expiresIn":1})", false},
      {R"({"accessToken":"a","accessToken":"b","refreshToken":"r","expiresIn":1})", false},
      {R"({"accessToken":"a","refreshToken":"r","expiresIn":1,"x":1,"x":2})", true},
      {R"(["a","r",1])", false},
      {"", false},
      {"not json", false},
      // A hostile service: a number no double holds, and nesting deep enough to end a thread.
      {R"({"accessToken":"a","refreshToken":"r","expiresIn":1,"x":1e400})", false},
      {R"({"accessToken":"a","refreshToken":"r","expiresIn":1,"x":)" + std::string(30000, '[') +
           std::string(30000, ']') + "}",
       false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.body.substr(0, 100));
    const auto got = parse_token_response(c.body);
    EXPECT_EQ(got.has_value(), c.ok) << (got ? "" : got.error().message);
  }
  const auto one = parse_token_response(R"({"accessToken":"a","refreshToken":"r","expiresIn":7})");
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(one->access_token, "a");
  EXPECT_EQ(one->refresh_token, "r");
  EXPECT_EQ(one->expires_in, 7u);
}

class AccessToken : public ::testing::Test {
protected:
  std::optional<std::string> cached_token() {
    // The token is copied out while the lock is held, and the lock is freed on return, so a test
    // may call access_token straight after.
    auto session = auth.lock();
    return session->access ? std::optional(session->access->token) : std::nullopt;
  }
  StepClock clock;
  StandInService service;
  // Expiry is judged by the test's clock, so time passes only through clock.advance.
  AuthState auth{[this] { return clock(); }};
  MemoryKeychain keychain;
};

TEST_F(AccessToken, NoServerIsSignedOutWithoutARequest) {
  const auto got = access_token(auth, keychain);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().to_json(),
            Json::parse(R"({"status":401,"code":"signed_out","message":"Signed out."})"));
  EXPECT_EQ(service.requests().size(), 0u);
}

TEST_F(AccessToken, UsesTheCacheOnlyWhileMoreThanThirtySecondsRemain) {
  // With 31 s left the token is just over the 30 s margin and comes from the cache.
  service.set_expires_in(31);
  const auto first = testing::sign_in_directly(auth, keychain, service);
  auto got = access_token(auth, keychain);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->token, first.access);
  EXPECT_EQ(got->server, service.origin());
  EXPECT_EQ(service.count(kRefresh), 0u);

  clock.advance(1s); // now + 30 s == expiry: no longer usable
  got = access_token(auth, keychain);
  ASSERT_TRUE(got.has_value());
  EXPECT_NE(got->token, first.access);
  EXPECT_EQ(service.count(kRefresh), 1u);
  EXPECT_TRUE(service.access_valid(got->token));
  // The rotated refresh token replaced the old one in the keychain.
  const auto stored = keychain.secret(service.origin());
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(service.refresh_valid(*stored));
}

TEST_F(AccessToken, ThirtySecondTokenIsNeverUsedFromTheCache) {
  // Right after signing in, now + 30 s equals the expiry, which is the same edge as in the test
  // above, reached without moving the clock.
  service.set_expires_in(30);
  testing::sign_in_directly(auth, keychain, service);
  ASSERT_TRUE(access_token(auth, keychain).has_value());
  EXPECT_EQ(service.count(kRefresh), 1u);
}

TEST_F(AccessToken, ManyCallersFindingItExpiringCauseOneRefresh) {
  // The first token is born expired so that the callers need a refresh; the next setting gives the
  // refreshed one an hour, or the waiting callers would refresh again in turn.
  service.set_expires_in(0);
  testing::sign_in_directly(auth, keychain, service);
  service.set_expires_in(3600);
  // The refresh answers slowly so the others are all queued behind it.
  service.cue(kRefresh, {.stall = 300ms, .then_route = true});
  std::vector<std::thread> callers;
  // Each thread writes its own slot, so the vector needs no lock, but it must not be resized while
  // they run.
  std::vector<std::optional<std::string>> tokens(8);
  for (std::size_t i = 0; i < tokens.size(); ++i)
    callers.emplace_back([&, i] {
      if (auto got = access_token(auth, keychain))
        tokens[i] = got->token;
    });
  for (auto &c : callers)
    c.join();
  // Eight callers, one refresh: the other seven took the new token from the cache once the lock
  // reached them.
  EXPECT_EQ(service.count(kRefresh), 1u);
  for (const auto &t : tokens) {
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(*t, *tokens[0]);
  }
}

TEST_F(AccessToken, RefusedRefreshSignsOutAndLaterCallsSendNothing) {
  service.set_expires_in(0);
  testing::sign_in_directly(auth, keychain, service);
  service.cue(kRefresh, {.status = 401, .body = StandInService::error_body("expired", "Gone.")});
  auto got = access_token(auth, keychain);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().to_json(),
            Json::parse(R"({"status":401,"code":"signed_out","message":"Signed out."})"));
  EXPECT_FALSE(keychain.secret(service.origin()).has_value());
  EXPECT_FALSE(cached_token().has_value());
  // The server stays set, so the next call gets past the no-server check, finds no item in the
  // keychain and ends as signed out without a request.
  EXPECT_EQ(auth.lock()->server, service.origin());

  got = access_token(auth, keychain);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "signed_out");
  EXPECT_EQ(service.count(kRefresh), 1u);
}

TEST_F(AccessToken, OtherRefreshFailuresKeepTheItemAndTheToken) {
  service.set_expires_in(0);
  const auto first = testing::sign_in_directly(auth, keychain, service);
  // Cued answers are used up one per refresh, in this order: a server error, an answer that does
  // not parse, then a refusal.
  service.cue(kRefresh, {.status = 500, .body = "oops"});
  service.cue(kRefresh, {.status = 200,
                         .body = R"({"accessToken":"a","refreshToken":"r","expiresIn":3600.5})"});
  service.cue(kRefresh, {.status = 400, .body = StandInService::error_body("bad", "Bad.")});

  auto got = access_token(auth, keychain);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().status, 500);
  EXPECT_EQ(got.error().code, "http");

  got = access_token(auth, keychain);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().status, 0);
  EXPECT_EQ(got.error().code, "bad_response");
  EXPECT_EQ(keychain.secret(service.origin()), first.refresh);
  EXPECT_EQ(cached_token(), first.access);

  got = access_token(auth, keychain); // a 400 is a refusal as well
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "signed_out");
  EXPECT_FALSE(keychain.secret(service.origin()).has_value());
  EXPECT_EQ(service.count(kRefresh), 3u);
}

TEST_F(AccessToken, KeychainFailureIsReportedAndNothingIsSent) {
  service.set_expires_in(0);
  testing::sign_in_directly(auth, keychain, service);
  // The token has already expired, so access_token must read the keychain; when that fails there
  // is no refresh token to send.
  keychain.fail_reads("No such secret collection at path: /");
  const auto got = access_token(auth, keychain);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "keychain");
  EXPECT_EQ(service.count(kRefresh), 0u);
}

// A token the service hands out becomes a header (access) or the credential of later bodies
// (refresh): one that could end the header line, cut it or carry another byte is a bad answer,
// and the session keeps what it had.
TEST_F(AccessToken, ATokenThatCouldBreakAHeaderIsRefusedAndNeverSent) {
  // The explicit length 8 keeps the text after the NUL byte, which a plain C string would lose.
  // The others cover line ends, a space, a tab, DEL, a two-byte UTF-8 letter and a control
  // character.
  const std::string texts[] = {
      "at\r\nX-Injected: yes",
      "at\nX-Injected: yes",
      std::string("at\0other", 8),
      "a t",
      "at\t",
      "at\x7f",
      "at\xc3\xa9",
      "\x01",
  };
  // An expired token makes every call refresh, and since each bad answer leaves the session alone,
  // the loop can repeat: 8 texts in 2 members make 16 refreshes.
  service.set_expires_in(0);
  const auto first = testing::sign_in_directly(auth, keychain, service);
  std::size_t refreshes = 0;
  for (const auto &text : texts) {
    for (const char *member : {"accessToken", "refreshToken"}) {
      SCOPED_TRACE(std::string(member) + " " + Json(text).dump());
      Json answer = {{"accessToken", "fresh"}, {"refreshToken", "fresh-r"}, {"expiresIn", 3600}};
      // Only one member is spoiled, so the refusal must come from that one; dump() escapes control
      // characters, so the answer itself is still valid JSON.
      answer[member] = text;
      service.cue(kRefresh, {.status = 200, .body = answer.dump()});
      const auto got = access_token(auth, keychain);
      ++refreshes;
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().code, "bad_response");
      // The message must not repeat the refused text, which may be a real credential.
      EXPECT_EQ(got.error().message.find(text), std::string::npos);
      EXPECT_EQ(keychain.secret(service.origin()), first.refresh);
      EXPECT_EQ(cached_token(), first.access);
    }
  }
  EXPECT_EQ(service.count(kRefresh), refreshes);
  EXPECT_EQ(service.requests().size(), refreshes) << "nothing but the refreshes went out";
}

// The token exchange, the refresh and the revoke carry a credential in their body: a redirect
// to another origin is a bad answer and nothing reaches that origin; one on the same origin is
// followed as any redirect is.
TEST(CredentialRequests, NeverFollowARedirectToAnotherOrigin) {
  StandInService service, elsewhere;
  // Status 307 makes a client repeat the POST with its body, so following it would hand the
  // credential on. The target is captured by value because the handler outlives this call.
  const auto redirect_to = [](std::string target) {
    return [target](const httplib::Request &, httplib::Response &r) {
      r.status = 307;
      r.set_header("Location", target);
    };
  };
  // The third location has no scheme: substr(7) cuts the seven characters of the scheme and
  // slashes off the other origin, and the // put in front still leads to that origin. The last is
  // a plain path on the same origin and is followed.
  const struct {
    const char *path;
    std::string location;
    bool followed;
  } cases[] = {
      {"/api/v1/auth/token", elsewhere.origin() + "/api/v1/auth/token", false},
      {"/api/v1/auth/refresh", elsewhere.origin() + "/api/v1/auth/refresh", false},
      {"/api/v1/auth/refresh", "//" + elsewhere.origin().substr(7) + "/api/v1/auth/refresh", false},
      {"/api/v1/auth/token", "/api/v1/auth/token-here", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.path) + " -> " + c.location);
    service.route("POST", c.path, redirect_to(c.location));
    service.route("POST", "/api/v1/auth/token-here",
                  [](const httplib::Request &, httplib::Response &r) {
                    r.set_content(R"({"accessToken":"a","refreshToken":"r","expiresIn":5})",
                                  "application/json");
                  });
    const auto got = post_token(service.origin(), c.path, Json{{"refreshToken", "rt-secret"}});
    if (c.followed) {
      EXPECT_TRUE(got.has_value());
    } else {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().status, 0);
      EXPECT_EQ(got.error().code, "bad_response");
    }
  }

  // The revoke of a sign-out: answered with a redirect elsewhere, it is not sent again there.
  AuthState auth;
  MemoryKeychain keychain;
  testing::sign_in_directly(auth, keychain, service);
  service.route("POST", "/api/v1/auth/revoke",
                redirect_to(elsewhere.origin() + "/api/v1/auth/revoke"));
  // The redirect is not followed, so the revoke gets no further, and the keychain item is removed
  // all the same.
  revoke_and_clear(auth, keychain);
  EXPECT_EQ(service.count("/api/v1/auth/revoke"), 1u);
  EXPECT_EQ(keychain.size(), 0u);
  EXPECT_TRUE(elsewhere.requests().empty());
}

TEST(PostToken, SendsTheBodyWithSortedKeysAndNoAuthorization) {
  StandInService service;
  service.cue("/api/v1/auth/token",
              {.status = 200, .body = R"({"accessToken":"a","refreshToken":"r","expiresIn":5})"});
  Json body = Json::object();
  // Members are added in reverse order so that the expected body proves the sorting.
  body["redirectUri"] = "http://127.0.0.1:1/callback";
  body["grantType"] = "authorization_code";
  body["codeVerifier"] = "v";
  body["code"] = "c";
  const auto got = post_token(service.origin(), "/api/v1/auth/token", body);
  ASSERT_TRUE(got.has_value());
  const auto seen = service.requests("/api/v1/auth/token");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(
      seen[0].body,
      R"({"code":"c","codeVerifier":"v","grantType":"authorization_code","redirectUri":"http://127.0.0.1:1/callback"})");
  EXPECT_EQ(seen[0].header("Authorization"), "");
  EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
}

} // namespace
} // namespace ozt::server
