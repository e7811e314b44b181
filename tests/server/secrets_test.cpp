/*
 * Plays a session against a StandInService and a FakeShell, gathers everything that came out of
 * it, and searches that for each secret. The order matters: the streams are captured before the
 * first command, the commands run one at a time, and the list of secrets is drawn up afterwards
 * from what the service issued and received. The files are read before the session's temporary
 * directory is removed.
 */
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include <gtest/gtest.h>

#include "app/dispatch.hpp"
#include "base/session_dir.hpp"
#include "server/session_fixture.hpp"
#include "server/sign_in.hpp"
#include "support/fake_shell.hpp"
#include "support/test_services.hpp"

namespace ozt::server {
namespace {

using namespace std::chrono_literals;
using testing::Answers;
using testing::FakeShell;
using testing::StandInService;

// Joins the bytes of the regular files below dir. Errors go to ec instead of being thrown, so a
// directory that doesn't exist gives an empty string and a walk that fails gives what was read so
// far.
std::string contents_below(const std::filesystem::path &dir) {
  std::string all;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file())
      continue;
    std::ifstream in(it->path(), std::ios::binary);
    // A new stream for each file: inserting an empty file's buffer sets the fail bit, which would
    // block later writes to a shared one.
    std::ostringstream text;
    text << in.rdbuf();
    all += text.str();
  }
  return all;
}

// A whole session through the dispatcher: sign-in in the browser, requests, a refresh forced by
// a 401, a fetched file, a failed refresh answer, sign-out. No token and no verifier may show up
// in the standard streams, in any answer, or in a file the program wrote.
TEST(Secrets, NeverReachTheStreamsTheAnswersOrFiles) {
  StandInService service;
  FakeShell shell;
  testing::TestServices services;
  services.sign_in_limits = {10s, 1s, 5ms};
  // Kept outside the callback because a future from std::async waits in its destructor. Dropped
  // inside on_launch, it would hold up the launch until the visit was over.
  std::future<std::optional<testing::BrowserVisit>> browser;
  shell.on_launch = [&](const std::string &url) {
    browser = std::async(std::launch::async, [url] { return testing::browse(url); });
  };
  service.route("GET", "/api/v1/me", [&](const httplib::Request &q, httplib::Response &r) {
    r.status = service.authorized(q) ? 200 : 401;
    r.set_content(R"({"name":"Ann"})", "application/json");
  });

  Answers answers;
  std::size_t calls = 0;
  // Waits for the answer before returning, so the count of calls matches the count of answers.
  // Only its arrival is checked, since one request is meant to fail.
  const auto call = [&](const std::string &name, Json args) {
    EXPECT_TRUE(
        app::dispatch_command(shell, services, testing::call_of(name, std::move(args), answers)));
    const auto reply = answers.wait(++calls, 20s);
    EXPECT_TRUE(reply.has_value()) << name;
  };

  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  call("auth_sign_in", {{"server", service.origin()}});
  call("api_request", {{"method", "GET"}, {"path", "/api/v1/me"}});
  // The first 401 leads to a refresh that succeeds, so a second pair of tokens is in play from
  // here on.
  service.cue("/api/v1/me", {.status = 401, .body = "{}"});
  call("api_request", {{"method", "GET"}, {"path", "/api/v1/me"}});
  call("api_fetch_file", {{"path", "/api/v1/me"}});
  service.cue("/api/v1/me", {.status = 401, .body = "{}"});
  // Status 200 but cut off inside the refresh token, so parsing fails with secret text at hand,
  // the likeliest moment for it to slip into an error message.
  service.cue("/api/v1/auth/refresh",
              {.status = 200, .body = R"({"accessToken":"at-leak","refreshToken":"rt-leak)"});
  call("api_request", {{"method", "GET"}, {"path", "/api/v1/me"}});
  call("auth_sign_out", Json::object());
  const auto out =
      ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
  // If no browser was launched the future has no state, and waiting on it would be undefined.
  if (browser.valid())
    browser.wait();

  // These two come from the cued answer and not from the service's own issuing, so they are added
  // by hand.
  std::vector<std::string> secrets = {"at-leak", "rt-leak"};
  for (const auto &t : service.issued()) {
    secrets.push_back(t.access);
    secrets.push_back(t.refresh);
  }
  const auto exchange = service.requests("/api/v1/auth/token");
  ASSERT_EQ(exchange.size(), 1u);
  secrets.push_back(Json::parse(exchange[0].body)["codeVerifier"].get<std::string>());
  // Two cued tokens, two issued pairs and one verifier make 7. With fewer, the refresh did not
  // happen and the search would prove less.
  ASSERT_GE(secrets.size(), 7u);

  std::string answered;
  for (const auto &reply : answers.all())
    answered += reply.value.dump();
  // Shows that the cut-off answer was really reached; otherwise the absence of its tokens would
  // mean nothing.
  EXPECT_NE(answered.find("bad_response"), std::string::npos); // the broken refresh answer
  const auto written =
      contents_below(shell.app_data_dir()) + contents_below(base::session_temp_dir());
  for (const auto &secret : secrets) {
    // Only three characters, so that a failing test does not print the secret itself.
    SCOPED_TRACE(secret.substr(0, 3));
    EXPECT_EQ(out.find(secret), std::string::npos);
    EXPECT_EQ(answered.find(secret), std::string::npos);
    EXPECT_EQ(written.find(secret), std::string::npos);
  }
  EXPECT_EQ(services.keychain.size(), 0u);
  base::remove_session_temp_dir();
}

} // namespace
} // namespace ozt::server
