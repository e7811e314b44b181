/*
 * Exercises browser sign-in in parts and end to end: the loopback listener that waits for the
 * browser's callback, the authorisation URL, the device name, and auth_sign_in itself. A full run
 * opens the listener, launches the authorisation URL, waits for the browser to be redirected back,
 * checks the query, exchanges the code and only then stores the session. The browser must
 * therefore run beside auth_sign_in, which blocks meanwhile. Raw sockets play the odd clients, and
 * a fixture with a replaceable visit function plays the browser.
 */
#include <arpa/inet.h>
#include <fstream>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/session_dir.hpp"
#include "server/loopback.hpp"
#include "server/session_fixture.hpp"
#include "server/sign_in.hpp"
#include "server/tokens.hpp"
#include "support/launcher_shell.hpp"

namespace ozt::server {
namespace {

using namespace std::chrono_literals;
using testing::FakeShell;
using testing::StandInService;

// Connects to the loopback port; -1 when nothing listens.
int connect_to(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // connect succeeds once the kernel has queued the connection, before the listener accepts it;
  // the silent-client test relies on this for its order.
  if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads until the program closes the connection, then closes our end.
std::string read_all(int fd) {
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return answer;
}

// Connects, sends `request` (maybe nothing), and reads the whole answer.
std::string talk(std::uint16_t port, const std::string &request) {
  const int fd = connect_to(port);
  if (fd < 0)
    return "<no connection>";
  // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
  // would end the test program. The result is ignored because the answer read next is what counts.
  if (!request.empty())
    (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  return read_all(fd);
}

std::string get(const std::string &target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// The whole wait may last 10 s, but a single client that sends nothing is given up after 300 ms.
const LoopbackLimits kQuick{10s, 300ms, 5ms};

TEST(LoopbackWait, AnswersOtherTargetsWith404AndKeepsWaitingForTheCallback) {
  auto listener = LoopbackListener::open();
  ASSERT_TRUE(listener.has_value());
  const auto port = listener->port();
  // mutable lets the lambda move its captured listener on into loopback_wait, which then owns it;
  // the port had to be read before this move.
  auto waited = std::async(std::launch::async, [l = std::move(*listener)]() mutable {
    return loopback_wait(std::move(l), kQuick);
  });
  EXPECT_EQ(talk(port, get("/favicon.ico")),
            "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(talk(port, "\x01\xff junk without a target"), not_found_answer());
  EXPECT_EQ(talk(port, ""), not_found_answer()); // sends nothing: answered after the limit
  // The match is case-sensitive, so a capital C is just another target.
  EXPECT_EQ(talk(port, get("/Callback?state=s")), not_found_answer());
  // The match is by prefix: /callbackish starts with /callback and so ends the wait.
  const auto page = talk(port, get("/callbackish?state=s&code=c"));
  EXPECT_EQ(page, callback_answer());
  // 469 is 99 bytes of status line and headers plus the 370 bytes that Content-Length announces; a
  // page text of another length moves both numbers.
  EXPECT_EQ(page.size(), 469u);
  EXPECT_TRUE(page.starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                               "Content-Length: 370\r\nConnection: close\r\n\r\n"));
  EXPECT_NE(page.find("<h1 style=\"font-size:20px;font-weight:600\">Signed in</h1>"),
            std::string::npos);
  const auto url = waited.get();
  ASSERT_TRUE(url.has_value());
  // The result is a fixed loopback origin, without the port, followed by the request target as it
  // came.
  EXPECT_EQ(*url, "http://127.0.0.1/callbackish?state=s&code=c");
  EXPECT_EQ(talk(port, get("/callback")), "<no connection>"); // the listener is closed
}

TEST(LoopbackWait, ASilentClientDoesNotHoldTheWaitBeyondItsReadLimit) {
  auto listener = LoopbackListener::open();
  ASSERT_TRUE(listener.has_value());
  const auto port = listener->port();
  auto waited = std::async(std::launch::async, [l = std::move(*listener)]() mutable {
    return loopback_wait(std::move(l), kQuick);
  });
  // A client that connects and stays silent, while the browser's callback arrives behind it.
  // Connected here, before the callback, so the silent client is surely queued ahead of it.
  const int silent_fd = connect_to(port);
  ASSERT_GE(silent_fd, 0);
  auto silent = std::async(std::launch::async, [silent_fd] { return read_all(silent_fd); });
  // The callback waits its turn behind the silent client, so its answer comes only after the 300
  // ms read limit has passed, far inside the 10 s deadline.
  const auto page = talk(port, get("/callback?state=s"));
  EXPECT_EQ(page, callback_answer());
  EXPECT_EQ(silent.get(), not_found_answer());
  EXPECT_TRUE(waited.get().has_value());
}

TEST(LoopbackWait, EndsWithTimeoutPastTheDeadline) {
  auto listener = LoopbackListener::open();
  ASSERT_TRUE(listener.has_value());
  // No client ever connects, so the 200 ms deadline is what ends the wait.
  const auto url = loopback_wait(std::move(*listener), {200ms, 100ms, 10ms});
  ASSERT_FALSE(url.has_value());
  EXPECT_EQ(
      url.error().to_json(),
      Json::parse(R"({"status":0,"code":"timeout","message":"Sign-in timed out. Try again."})"));
}

TEST(AuthorizationUrl, ListsTheEightPairsInOrderFormEncoded) {
  // The values cover the encoding rules: a space becomes +, the apostrophe %27, and : and / in the
  // redirect become %3A and %2F, while - and _ stay as they are.
  const auto url = authorization_url("https://svc.example", "ch-_A",
                                     "http://127.0.0.1:5000/callback", "st", "Ann's Mac book");
  EXPECT_EQ(url, "https://svc.example/desktop/authorize?response_type=code"
                 "&client_id=brivel-ozt-desktop&code_challenge=ch-_A&code_challenge_method=S256"
                 "&redirect_uri=http%3A%2F%2F127.0.0.1%3A5000%2Fcallback&state=st"
                 "&device_name=Ann%27s+Mac+book&platform=linux");
}

TEST(DeviceName, PrefersThePrettyHostNameElseTheNodeName) {
  const auto file =
      std::filesystem::temp_directory_path() / ("ozt-machine-info-" + std::to_string(::getpid()));
  // On disk the quotes inside the value are escaped with backslashes, and device_name has to undo
  // that.
  std::ofstream(file) << "CHASSIS=laptop\nPRETTY_HOSTNAME=\"Ann's \\\"Work\\\" Laptop\"\n";
  EXPECT_EQ(device_name(file), "Ann's \"Work\" Laptop");
  // Opening the file again empties it, so this empty name is all it holds and the node name takes
  // over.
  std::ofstream(file) << "PRETTY_HOSTNAME=\n";
  char node[256] = {};
  ::gethostname(node, sizeof node - 1);
  std::string want = node;
  // The suffix .local is six characters, so a node called mac.local is expected as mac.
  if (want.ends_with(".local"))
    want.resize(want.size() - 6);
  EXPECT_EQ(device_name(file), want);
  EXPECT_EQ(device_name(file.string() + ".missing"), want);
  std::filesystem::remove(file);
}

class SignIn : public ::testing::Test {
protected:
  SignIn() {
    // The test browser: follows the authorisation URL on a thread of its own, as a real
    // browser runs beside the program.
    shell.on_launch = [this](const std::string &url) {
      // The future is kept so tests can collect the page; assigning over one whose thread still
      // runs waits for that thread.
      browser = std::async(std::launch::async, [this, url] { return visit(url); });
    };
  }
  ~SignIn() override {
    // The browser thread uses members of this fixture, so it has to finish before they are
    // destroyed. The future is not valid when nothing was launched or get() already took the
    // result, and waiting on it would then be undefined.
    if (browser.valid())
      browser.wait();
  }

  // What the browser does with the authorisation URL; tests replace it.
  std::function<std::optional<testing::BrowserVisit>(const std::string &)> visit =
      [](const std::string &url) { return testing::browse(url); };

  base::CommandResult sign_in() {
    return auth_sign_in(shell, auth, keychain, service.origin(), {10s, 1s, 5ms});
  }

  StandInService service;
  FakeShell shell;
  AuthState auth;
  MemoryKeychain keychain;
  std::future<std::optional<testing::BrowserVisit>> browser;
};

TEST_F(SignIn, FollowsTheBrowserBackAndStoresTheSession) {
  const auto got = sign_in();
  ASSERT_TRUE(got.has_value()) << got.error().message;
  EXPECT_EQ(*got, Json(nullptr));
  const auto page = browser.get();
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("Signed in"), std::string::npos);

  const auto authorize = service.requests("/desktop/authorize");
  ASSERT_EQ(authorize.size(), 1u);
  const auto &params = authorize[0].params;
  EXPECT_EQ(params.find("device_name")->second, device_name());
  EXPECT_EQ(params.find("platform")->second, "linux");
  const auto exchange = service.requests("/api/v1/auth/token");
  ASSERT_EQ(exchange.size(), 1u);
  const auto body = Json::parse(exchange[0].body);
  // The exchange has to repeat the redirect address that the authorisation request named, or an
  // OAuth server refuses the code.
  EXPECT_EQ(body["redirectUri"], params.find("redirect_uri")->second);
  EXPECT_EQ(body["codeVerifier"].get<std::string>().size(), 86u);

  auto session = auth.lock();
  EXPECT_EQ(session->server, service.origin());
  ASSERT_TRUE(session->access.has_value());
  EXPECT_TRUE(service.access_valid(session->access->token));
  const auto stored = keychain.secret(service.origin());
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(service.refresh_valid(*stored));
}

TEST_F(SignIn, BringsTheWindowThatAskedBackFromTheBrowserOnceItAnswers) {
  ASSERT_TRUE(shell.build_window({"main", "index.html", "Brivel OZT", 800, 600, 400, 300}));
  ASSERT_TRUE(
      shell.build_window({"prefs", "index.html?view=prefs", "Settings", 800, 600, 400, 300}));
  // Captured by reference in run, so the shorter limits set further down apply to the second
  // sign-in.
  LoopbackLimits limits{10s, 1s, 5ms};
  const auto run = [&] { // off the main thread, as the command's task runs
    return std::async(std::launch::async,
                      [&] {
                        return auth_sign_in(shell, auth, keychain, service.origin(), limits,
                                            "main");
                      })
        .get();
  };
  const auto got = run();
  ASSERT_TRUE(got.has_value()) << got.error().message;
  shell.run_main_queue();
  EXPECT_EQ(shell.windows.at("main").focus_count, 2); // built focused, then brought back
  EXPECT_EQ(shell.windows.at("prefs").focus_count, 1);

  // A browser that never comes back brings nothing to the front.
  limits = {200ms, 100ms, 5ms};
  visit = [](const std::string &) { return std::optional<testing::BrowserVisit>(); };
  const auto timed_out = run();
  ASSERT_FALSE(timed_out.has_value());
  EXPECT_EQ(timed_out.error().code, "timeout");
  shell.run_main_queue();
  EXPECT_EQ(shell.windows.at("main").focus_count, 2);
}

TEST_F(SignIn, ChecksTheStateFirstThenTheErrorThenTheCode) {
  const struct {
    std::string name;
    std::function<std::string(const std::string &state)> query; // after "/callback"
    Json want;
  } cases[] = {
      {"no query", [](auto &) { return ""; },
       Json{{"status", 0}, {"code", "state"}, {"message", "Sign-in didn't match. Try again."}}},
      {"wrong state before access_denied",
       [](auto &s) { return "?error=access_denied&state=" + s + "x"; },
       Json{{"status", 0}, {"code", "state"}, {"message", "Sign-in didn't match. Try again."}}},
      {"cancelled", [](auto &s) { return "?error=access_denied&state=" + s + "&code=c"; },
       Json{{"status", 403}, {"code", "access_denied"}, {"message", "Sign-in was cancelled."}}},
      {"other error", [](auto &s) { return "?state=" + s + "&error=server_error"; },
       Json{{"status", 403}, {"code", "server_error"}, {"message", "Sign-in failed."}}},
      {"no code", [](auto &s) { return "?state=" + s; },
       Json{{"status", 0}, {"code", "callback"}, {"message", "No sign-in code came back."}}},
  };
  // The order of checks decides the result: the second case has both access_denied and a state
  // with an extra x, and reports the state. The third has the right state, an error and a code,
  // and the error wins.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    visit = [&](const std::string &url) {
      const auto state = query_value(url, "state").value_or("");
      const auto redirect = query_value(url, "redirect_uri").value_or("");
      // Goes straight to the redirect address, leaving out the service's authorisation page, so
      // the test controls the whole query.
      return testing::browse(redirect + c.query(state));
    };
    const auto got = sign_in();
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().to_json(), c.want);
    const auto page = browser.get();
    ASSERT_TRUE(page.has_value());
    // The page says Signed in even for these failures, because the listener answers the browser
    // before the query is checked.
    EXPECT_NE(page->body.find("Signed in"), std::string::npos);
  }
  EXPECT_EQ(service.count("/api/v1/auth/token"), 0u);
  EXPECT_TRUE(auth.lock()->server.empty());
  EXPECT_EQ(keychain.size(), 0u);
}

TEST_F(SignIn, AFailedExchangeOrLauncherLeavesTheEarlierSessionInPlace) {
  // An earlier session is in place, so both failures can be checked against it at the end: nothing
  // is stored until an exchange has succeeded.
  const auto earlier = testing::sign_in_directly(auth, keychain, service);
  service.cue(
      "/api/v1/auth/token",
      {.status = 400, .body = StandInService::error_body("invalid_grant", "Code expired.")});
  auto got = sign_in();
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().status, 400);
  EXPECT_EQ(got.error().code, "invalid_grant");
  EXPECT_EQ(got.error().message, "Code expired.");

  shell.fail_launch = "xdg-open: no method available for opening the address";
  got = sign_in();
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().to_json(),
            Json::parse(R"({"status":0,"code":"browser",)"
                        R"("message":"Your web browser could not be opened."})"));
  EXPECT_EQ(auth.lock()->access->token, earlier.access);
  EXPECT_EQ(keychain.secret(service.origin()), earlier.refresh);
}

TEST(SignInThroughALauncher, CompletesWhileTheBrowserItStartedStillRuns) {
  StandInService service;
  const auto dir = testing::make_test_dir("ozt-sign-in-browser");
  // xdg-open starting a browser afresh: it follows the address, then stays until it is closed.
  testing::write_script(dir / "browser",
                        "curl --noproxy '*' -s -L -o /dev/null \"$1\"\nexec sleep 300");
  testing::LauncherShell shell(dir / "browser", 200ms);
  AuthState auth;
  MemoryKeychain keychain;
  const auto got = auth_sign_in(shell, auth, keychain, service.origin(), {30s, 5s, 5ms});
  ASSERT_TRUE(got.has_value()) << got.error().message;
  ASSERT_EQ(shell.pids().size(), 1u);
  // The script ends in a long sleep, so a live process here proves that the sign-in did not wait
  // for the launcher to exit.
  EXPECT_TRUE(testing::still_running(shell.pids()[0]));
  EXPECT_TRUE(service.access_valid(auth.lock()->access->token));
  std::filesystem::remove_all(dir);
}

TEST(SignInBrowserFailure, KeepsTheLauncherStatusAndNeverTheAddress) {
  const std::string url = "http://127.0.0.1:5/desktop/authorize?response_type=code&state=s";
  const std::pair<std::string, std::string> cases[] = {
      {"xdg-open " + url + " exited with status 4",
       "Your web browser could not be opened (the launcher exited with status 4)."},
      {"xdg-open " + url + " ended by signal 9",
       "Your web browser could not be opened (the launcher ended by signal 9)."},
      {"refused to hand `" + url + "` to xdg-open", "Your web browser could not be opened."},
      {"cannot start xdg-open: No such file or directory", "Your web browser could not be opened."},
  };
  // Only the trailing exited or ended part is carried over, since the rest of the launcher's text
  // can contain the address with its state value.
  for (const auto &[launcher, shown] : cases)
    EXPECT_EQ(browser_failure(launcher), shown) << launcher;
}

TEST_F(SignIn, RefusesABadServerBeforeOpeningAnything) {
  // Plain http is refused for this host, although the loopback service is reached over http; the
  // check comes before the launch.
  const auto got = auth_sign_in(shell, auth, keychain, "http://192.168.0.10", {});
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "bad_server");
  EXPECT_TRUE(shell.launched.empty());
}

} // namespace
} // namespace ozt::server
