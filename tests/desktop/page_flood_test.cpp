/*
 * Runs the shell with the page loaded in a web view and checks that commands are still answered,
 * in order, under heavy load. Events go from a sender thread through emit_all to the page, and
 * commands come back from the page or straight through handle_message to the fixture's handler,
 * which records them. The test body is itself the main loop: nothing reaches the page or the
 * handler unless run_until or js is turning it. Both therefore have to be called from the thread
 * that built the shell.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <thread>

#include "desktop/gtk_shell.hpp"

namespace ozt::desktop {
namespace {

// The real shell with the page in a window, its commands answered at once on the main thread
// (as the case-folder path command is) and recorded.
class PageShell : public ::testing::Test {
protected:
  // One command as the handler saw it, with whether it ran on the main thread.
  struct Handled {
    std::string name;
    Json args;
    bool on_main = false;
  };

  void SetUp() override {
    if (!std::getenv("DISPLAY") || !gtk_init_check(nullptr, nullptr))
      GTEST_SKIP() << "needs a display (scripts/test gives one)";
    ShellHandlers handlers;
    handlers.command = [this](base::Shell &, base::Call call) {
      handled.push_back({call.name, call.args, shell->on_main_thread()});
      call.reply(base::Reply{true, nullptr});
      return true;
    };
    shell.emplace(base::make_app_context(), std::move(handlers), scope, ShellOptions{});
    // Registering runs the application's startup without entering its own main loop, which the
    // tests turn by hand.
    g_application_register(G_APPLICATION(shell->application()), nullptr, nullptr);
    ASSERT_TRUE(shell->build_window({"main", "index.html", "Brivel OZT", 600, 400, 600, 400}));
    window = shell->find("main");
    ASSERT_NE(window, nullptr);
    // js returns JSON, so the string comes back with its quotes. The page's bridge object is the
    // sign that its scripts have run.
    ASSERT_TRUE(run_until([&] { return js("typeof window.__ozt") == "\"object\""; }, 60))
        << "the page did not load";
  }

  void TearDown() override {
    if (shell && window)
      shell->destroy_window(*window);
    // The condition never holds, so the loop runs for the full 0.2 seconds and can finish what
    // closing the window started.
    run_until([] { return false; }, 0.2);
  }

  // Runs the main loop until `done` holds or `seconds` pass; answers whether it held.
  bool run_until(const std::function<bool()> &done, double seconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < limit) {
      if (done())
        return true;
      // The iteration answers false when it had nothing to do, and a short sleep then keeps the
      // wait from spinning.
      g_main_context_iteration(nullptr, FALSE) || (g_usleep(1000), true);
    }
    return done();
  }

  // The JSON of the script's value, run in the page (the main loop runs meanwhile).
  std::string js(const std::string &script) {
    struct Result {
      bool done = false;
      std::string json;
    } result;
    webkit_web_view_evaluate_javascript(
        window->view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        +[](GObject *view, GAsyncResult *async, gpointer data) {
          auto &r = *static_cast<Result *>(data);
          GError *error = nullptr;
          if (JSCValue *value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view),
                                                                           async, &error)) {
            gchar *json = jsc_value_to_json(value, 0);
            r.json = json ? json : "undefined";
            g_free(json);
            g_object_unref(value);
          }
          if (error)
            g_error_free(error);
          r.done = true;
        },
        &result);
    while (!result.done)
      g_main_context_iteration(nullptr, TRUE);
    return result.json;
  }

  drive::Scope scope; // outlives the shell, which borrows it
  std::optional<GtkShell> shell;
  ShellWindow *window = nullptr;
  std::vector<Handled> handled;
};

TEST_F(PageShell, ALocalCommandIsAnsweredWhileAFloodOfEventsIsStillArriving) {
  // Each event carries its own number, so comparing it with the count so far catches a lost,
  // repeated or reordered event.
  js("window.__seen = 0; window.__inOrder = true;"
     "window.__ozt.listen('stream', (p) => {"
     "  if (p.data !== window.__seen) window.__inOrder = false;"
     "  window.__seen++; });");
  constexpr int kEvents = 300000;
  // A full queue makes the sender wait for the page, which needs this thread free to turn the main
  // loop.
  std::thread sender([this] {
    for (int i = 0; i < kEvents; ++i)
      shell->emit_all("stream", Json{{"id", "flood"}, {"event", "message"}, {"data", i}});
  });
  // The command must be sent after the first event has arrived, or it would not compete with the
  // flood.
  EXPECT_TRUE(run_until([&] { return js("window.__seen") != "0"; }, 120));
  // Records how many events the page had seen when the answer came. The closing 0 makes the
  // script's value a plain number instead of a promise.
  js("window.__ozt.invoke('drive_path', {}).then(() => { window.__answeredAt = window.__seen; });"
     "0");
  EXPECT_TRUE(run_until([&] { return js("window.__answeredAt") != "undefined"; }, 300));
  // An answer that never came reads as -1 and fails the lower bound below.
  const int answered_at = std::stoi(js("window.__answeredAt === undefined ? -1 : "
                                       "window.__answeredAt"));
  EXPECT_LT(answered_at, kEvents) << "the command waited for the whole flood";
  EXPECT_GE(answered_at, 1);
  const bool all_seen =
      run_until([&] { return js("window.__seen") == std::to_string(kEvents); }, 600);
  EXPECT_TRUE(all_seen);
  if (!all_seen) { // without its window the queue holds nothing back, and the sender ends
    shell->destroy_window(*window);
    window = nullptr;
  }
  sender.join();
  EXPECT_EQ(js("window.__inOrder"), "true");
  ASSERT_FALSE(handled.empty());
  EXPECT_EQ(handled.back().name, "drive_path");
}

TEST_F(PageShell, ALongMessageIsReadOffTheMainThreadAndKeepsItsPlace) {
  // 100,000 small records: 4 MB of request body.
  std::string body = "[";
  // The raw strings join into records such as {"id":"r0","ok":true}, with a comma before each but
  // the first.
  for (int i = 0; i < 100000; ++i)
    body += std::string(i ? "," : "") + R"({"id":"r)" + std::to_string(i) + R"(","ok":true})";
  body += "]";
  std::vector<base::Reply> replies;
  const auto keep = [&](base::Reply reply) { replies.push_back(std::move(reply)); };
  shell->handle_message(
      *window,
      R"({"cmd":"api_request","args":{"method":"POST","path":"/api/v1/x","body":)" + body + "}}",
      keep);
  // This short message could be read at once, but it has to wait behind the long one.
  shell->handle_message(*window, R"({"cmd":"show_cases"})", keep);
  EXPECT_TRUE(handled.empty()) << "the long message was read before the main loop went on";
  ASSERT_TRUE(run_until([&] { return handled.size() == 2; }, 120));
  EXPECT_EQ(handled[0].name, "api_request");
  EXPECT_EQ(handled[0].args["body"].size(), 100000u);
  EXPECT_EQ(handled[1].name, "show_cases") << "a later message overtook the long one";
  // However the text is read, the handlers must still run on the main thread.
  EXPECT_TRUE(handled[0].on_main && handled[1].on_main);
  EXPECT_EQ(replies.size(), 2u);
}

} // namespace
} // namespace ozt::desktop
