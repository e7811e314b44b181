#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/session_fixture.hpp"
#include "server/tokens.hpp"

namespace ozt::server {
namespace {

using namespace std::chrono_literals;
using testing::StandInService;
using testing::StepClock;

const char *const kRefresh = "/api/v1/auth/refresh";

TEST(ParseTokenResponse, RefusesMissingDuplicatedAndIllTypedMembers) {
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
    auto session = auth.lock();
    return session->access ? std::optional(session->access->token) : std::nullopt;
  }
  StepClock clock;
  StandInService service;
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
  service.set_expires_in(30);
  testing::sign_in_directly(auth, keychain, service);
  ASSERT_TRUE(access_token(auth, keychain).has_value());
  EXPECT_EQ(service.count(kRefresh), 1u);
}

TEST_F(AccessToken, ManyCallersFindingItExpiringCauseOneRefresh) {
  service.set_expires_in(0);
  testing::sign_in_directly(auth, keychain, service);
  service.set_expires_in(3600);
  // The refresh answers slowly so the others are all queued behind it.
  service.cue(kRefresh, {.stall = 300ms, .then_route = true});
  std::vector<std::thread> callers;
  std::vector<std::optional<std::string>> tokens(8);
  for (std::size_t i = 0; i < tokens.size(); ++i)
    callers.emplace_back([&, i] {
      if (auto got = access_token(auth, keychain))
        tokens[i] = got->token;
    });
  for (auto &c : callers)
    c.join();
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
  EXPECT_EQ(auth.lock()->server, service.origin());

  got = access_token(auth, keychain);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "signed_out");
  EXPECT_EQ(service.count(kRefresh), 1u);
}

TEST_F(AccessToken, OtherRefreshFailuresKeepTheItemAndTheToken) {
  service.set_expires_in(0);
  const auto first = testing::sign_in_directly(auth, keychain, service);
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
  keychain.fail_reads("No such secret collection at path: /");
  const auto got = access_token(auth, keychain);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "keychain");
  EXPECT_EQ(service.count(kRefresh), 0u);
}

TEST(PostToken, SendsTheBodyWithSortedKeysAndNoAuthorization) {
  StandInService service;
  service.cue("/api/v1/auth/token",
              {.status = 200, .body = R"({"accessToken":"a","refreshToken":"r","expiresIn":5})"});
  Json body = Json::object();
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
