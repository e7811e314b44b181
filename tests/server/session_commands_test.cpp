#include <fstream>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "base/session_dir.hpp"
#include "server/commands.hpp"
#include "server/session_fixture.hpp"
#include "server/tokens.hpp"
#include "support/fake_shell.hpp"

namespace ozt::server {
namespace {

using namespace std::chrono_literals;
using testing::FakeShell;
using testing::StandInService;

const char *const kRefresh = "/api/v1/auth/refresh";
const char *const kRevoke = "/api/v1/auth/revoke";

class SessionCommands : public ::testing::Test {
protected:
  // Runs after a failed ASSERT as well, so a leftover directory cannot upset the next test.
  ~SessionCommands() override { base::remove_session_temp_dir(); }
  StandInService service;
  FakeShell shell;
  server::AuthState auth;
  server::MemoryKeychain keychain;
};

TEST_F(SessionCommands, RestoreWithoutAnItemIsFalseAndSendsNothing) {
  const auto got = auth_restore(auth, keychain, service.origin());
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, Json(false));
  EXPECT_TRUE(service.requests().empty());
  EXPECT_TRUE(auth.lock()->server.empty());
}

TEST_F(SessionCommands, RestoreRefreshesTheStoredSession) {
  const auto tokens = service.issue_tokens();
  keychain.put(service.origin(), tokens.refresh);
  // Spaces and a path surround the origin on purpose: the keychain item was filed under the bare
  // origin, so it is only found if the address is cut down to that form first.
  const auto got = auth_restore(auth, keychain, " " + service.origin() + "/ignored/path ");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, Json(true));
  auto session = auth.lock();
  EXPECT_EQ(session->server, service.origin());
  ASSERT_TRUE(session->access.has_value());
  EXPECT_TRUE(service.access_valid(session->access->token));
  EXPECT_NE(keychain.secret(service.origin()), tokens.refresh);
}

TEST_F(SessionCommands, RestoreRefusedIsFalseAndLeavesNoItem) {
  // The service never issued this token, so it refuses the refresh; a refusal gives the answer
  // false, not an error, and the useless item goes.
  keychain.put(service.origin(), "rt-unknown");
  const auto got = auth_restore(auth, keychain, service.origin());
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, Json(false));
  EXPECT_EQ(keychain.size(), 0u);
  EXPECT_EQ(service.count(kRefresh), 1u);
}

TEST_F(SessionCommands, RestoreWhileUnreachableNamesTheServerAndKeepsTheItem) {
  // Port 1 on the loopback address is expected to have no listener, so the connection fails and
  // stands for being offline.
  const std::string offline = "http://127.0.0.1:1";
  keychain.put(offline, "rt-kept");
  const auto got = auth_restore(auth, keychain, offline);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "network");
  auto session = auth.lock();
  EXPECT_EQ(session->server, offline);
  EXPECT_FALSE(session->access.has_value());
  EXPECT_EQ(keychain.secret(offline), "rt-kept");
}

TEST_F(SessionCommands, RestoreOfAnotherServerNeverKeepsTheFirstServersToken) {
  const std::string offline = "http://127.0.0.1:1";
  keychain.put(offline, "rt-other");
  {
    auto session = auth.lock();
    session->server = service.origin();
    // With an hour left this token would still pass as usable, so only the change of server can be
    // the reason it disappears.
    session->access = AccessToken{"at-first", Clock::now() + 1h};
  }
  ASSERT_FALSE(auth_restore(auth, keychain, offline).has_value());
  auto session = auth.lock();
  EXPECT_EQ(session->server, offline);
  EXPECT_FALSE(session->access.has_value());
}

TEST_F(SessionCommands, RestoreOfTheSameServerWhileUnreachableKeepsItsToken) {
  const std::string offline = "http://127.0.0.1:1";
  keychain.put(offline, "rt-kept");
  {
    auto session = auth.lock();
    session->server = offline;
    // Same setup except that the session already belongs to this server: a failed refresh is then
    // no reason to drop a token with an hour left.
    session->access = AccessToken{"at-kept", Clock::now() + 1h};
  }
  ASSERT_FALSE(auth_restore(auth, keychain, offline).has_value());
  auto session = auth.lock();
  ASSERT_TRUE(session->access.has_value());
  EXPECT_EQ(session->access->token, "at-kept");
}

TEST_F(SessionCommands, RestoreRefusesABadAddress) {
  const auto got = auth_restore(auth, keychain, "ftp://files.example");
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().message, "The server must use https.");
}

TEST_F(SessionCommands, SignOutRevokesClearsAndDeletesTheItem) {
  const auto tokens = testing::sign_in_directly(auth, keychain, service);
  ASSERT_TRUE(base::ensure_session_temp_dir());
  // A file inside makes the directory non-empty, so the later exists() check proves that removal
  // takes the contents too.
  std::ofstream(base::session_temp_dir() / "fetched.pdf") << "x";

  const auto got = auth_sign_out(auth, keychain);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, Json(nullptr));
  const auto revokes = service.requests(kRevoke);
  ASSERT_EQ(revokes.size(), 1u);
  EXPECT_EQ(revokes[0].body, "{\"refreshToken\":\"" + tokens.refresh + "\"}");
  EXPECT_EQ(revokes[0].header("Authorization"), "");
  EXPECT_FALSE(service.refresh_valid(tokens.refresh));
  EXPECT_EQ(keychain.size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(base::session_temp_dir()));
  auto session = auth.lock();
  EXPECT_TRUE(session->server.empty());
  EXPECT_FALSE(session->access.has_value());
}

TEST_F(SessionCommands, SignOutWhenNobodyOrOfflineStillClearsEverything) {
  // First half: no server is set, so there is nothing to revoke, yet the temporary directory still
  // goes.
  ASSERT_TRUE(base::ensure_session_temp_dir());
  ASSERT_TRUE(auth_sign_out(auth, keychain).has_value());
  EXPECT_FALSE(std::filesystem::exists(base::session_temp_dir()));
  EXPECT_TRUE(service.requests().empty());

  const std::string offline = "http://127.0.0.1:1";
  // Second half: the revoke cannot reach this server, and sign-out still succeeds and clears both
  // the item and the session.
  ASSERT_TRUE(store_session(auth.lock(), keychain, offline, {"a", "r", 600}));
  const auto got = auth_sign_out(auth, keychain);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, Json(nullptr));
  EXPECT_EQ(keychain.size(), 0u);
  EXPECT_TRUE(auth.lock()->server.empty());
}

TEST_F(SessionCommands, SignOutHoldsTheLockAcrossTheRevoke) {
  service.set_expires_in(0); // so a waiting caller would refresh if it found the session
  testing::sign_in_directly(auth, keychain, service);
  service.cue(kRevoke, {.stall = 300ms, .then_route = true});
  auto signing_out = std::async(std::launch::async, [&] { return auth_sign_out(auth, keychain); });
  // Waiting until the service has seen the revoke makes sure that the sign-out holds the lock
  // before access_token asks for it.
  while (service.count(kRevoke) == 0)
    std::this_thread::sleep_for(5ms);
  const auto got = access_token(auth, keychain); // waits for the sign-out, then finds no server
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "signed_out");
  // A refresh here would mean the waiter got in before the session was cleared.
  EXPECT_EQ(service.count(kRefresh), 0u);
  EXPECT_TRUE(signing_out.get().has_value());
}

TEST_F(SessionCommands, LockIdleClosesTheOthersThenShowsMainAndTellsIt) {
  testing::sign_in_directly(auth, keychain, service);
  for (const auto *label : {"main", "case-1", "case-2", "prefs"})
    ASSERT_TRUE(shell.build_window({.label = label}).has_value());
  shell.hide_window("main");
  std::vector<std::size_t> events_at_close;
  std::vector<std::optional<base::CloseCause>> causes;
  shell.on_close_request = [&](const std::string &label) {
    events_at_close.push_back(shell.events().size());
    causes.push_back(shell.windows[label].last_close_cause);
    shell.destroy(label);
  };

  const auto got = lock_idle(shell, auth, keychain);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, Json(nullptr));
  EXPECT_EQ(shell.window_labels().size(), 4u) << "the windows are the main thread's business";
  // lock_idle only queued the window work; this call stands in for the main thread and performs
  // it.
  shell.run_main_queue();
  ASSERT_TRUE(shell.wait_for_events("signed-out-idle", 1));
  EXPECT_EQ(shell.window_labels(), std::vector<std::string>{"main"});
  // Three windows closed, each while the event count was still 0: the closing comes before
  // signed-out-idle.
  EXPECT_EQ(events_at_close, (std::vector<std::size_t>{0, 0, 0}));
  // A sign-out's close: no page may hold it up with a question nobody is there to answer.
  EXPECT_EQ(causes, (std::vector<std::optional<base::CloseCause>>(3, base::CloseCause::SignOut)));
  EXPECT_TRUE(shell.windows["main"].visible);
  EXPECT_EQ(shell.windows["main"].focus_count, 2);
  const auto events = shell.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].payload, Json(nullptr));
  EXPECT_TRUE(auth.lock()->server.empty());
  EXPECT_EQ(service.count(kRevoke), 1u);
}

TEST_F(SessionCommands, LockIdleWithoutMainSendsNoEvent) {
  ASSERT_TRUE(shell.build_window({.label = "case-9"}).has_value());
  // With no session either, the command still succeeds and closes the window that exists; without
  // main there is nobody to tell.
  ASSERT_TRUE(lock_idle(shell, auth, keychain).has_value());
  shell.run_main_queue();
  EXPECT_TRUE(shell.window_labels().empty());
  EXPECT_TRUE(shell.events().empty());
}

} // namespace
} // namespace ozt::server
