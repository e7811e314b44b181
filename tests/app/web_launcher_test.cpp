/*
 * Checks how the server address is chosen from the environment or the compiled-in default, and how
 * a page path is joined to it and handed to the launcher. open_web judges the path before it
 * touches the shared session, and uses the default when the session knows no server. It answers
 * null on success or an error text.
 */
#include "app/web_launcher.hpp"

#include <gtest/gtest.h>

#include <future>

#include "base/context.hpp"
#include "server/auth_state.hpp"
#include "server/default_server.hpp"
#include "support/fake_shell.hpp"
#include "support/scoped_env.hpp"

namespace ozt::app {
namespace {

using testing::FakeShell;
using testing::ScopedEnv;

TEST(DefaultServer, TakesAValidServerFromTheEnvironmentElseTheCompiledIn) {
  // A usable value is trimmed and cut down to its origin: the path /desktop goes, the host becomes
  // lower case and :443 is dropped as the https default. An address without a scheme falls back to
  // the compiled-in server.
  const std::string compiled = base::compiled_default_server();
  const struct {
    std::string named, want;
  } cases[] = {
      {"", compiled},
      {"http://127.0.0.1:4680/desktop", "http://127.0.0.1:4680"},
      {" https://Firm.Example:443 ", "https://firm.example"},
      {"http://10.0.0.5:8080", compiled}, // plain http only to this computer
      {"127.0.0.1:4680", compiled},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.named);
    ScopedEnv env(server::kServerVariable, c.named);
    EXPECT_EQ(server::default_server(), c.want);
  }
}

TEST(OpenWeb, PutsTheKnownServerOrTheDefaultOriginBeforeThePathUnchanged) {
  ScopedEnv env(server::kServerVariable, "");
  FakeShell shell;
  server::AuthState auth;
  const std::string fallback = base::compiled_default_server();
  EXPECT_TRUE(fallback.starts_with("https://"));
  // The expected URLs join origin and path directly, so a trailing slash here would give a double
  // one before billing.
  EXPECT_FALSE(fallback.ends_with("/"));

  EXPECT_EQ(open_web(shell, auth, "/billing"), Json(nullptr));
  // The lock is a temporary that ends with this statement; holding it longer would block the next
  // open_web.
  auth.lock()->server = "https://firm.example:8443";
  EXPECT_EQ(open_web(shell, auth, "/"), Json(nullptr));
  EXPECT_EQ(open_web(shell, auth, "/settings/usage?from=2025-01-01&q=a b%20c#top"), Json(nullptr));
  EXPECT_EQ(shell.launched,
            (std::vector<std::string>{
                fallback + "/billing",
                "https://firm.example:8443/",
                "https://firm.example:8443/settings/usage?from=2025-01-01&q=a b%20c#top",
            }));
}

TEST(OpenWeb, RefusesAPathThatCouldLeaveTheOriginWithoutTouchingTheSession) {
  FakeShell shell;
  server::AuthState auth;
  auto held = auth.lock(); // a refresh in progress: touching the session would wait
  for (const std::string path : {"", "billing", "//evil.example/x", "https://evil.example"}) {
    SCOPED_TRACE(path);
    // The async policy forces a separate thread. A deferred call would not start until get, and
    // wait_for would never report ready.
    auto answer = std::async(std::launch::async, [&] { return open_web(shell, auth, path); });
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto result = answer.get();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Only Brivel OZT pages can be opened.");
  }
  EXPECT_TRUE(shell.launched.empty());
}

TEST(OpenWeb, AnswersTheLaunchersFailureText) {
  FakeShell shell;
  server::AuthState auth;
  shell.fail_launch = "xdg-open exited with status 4";
  const auto result = open_web(shell, auth, "/guides");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "xdg-open exited with status 4");
}

} // namespace
} // namespace ozt::app
