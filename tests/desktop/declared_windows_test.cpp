/*
 * Follows the declared main window through a real start of GtkShell. One test records its state at
 * the startup signal and again in the setup handler, then checks the records once run has
 * returned: the page is already loading at startup but gets its frame only before setup. The other
 * runs a start with a repeated label in a child process and expects it to exit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/gtk_shell.hpp"

namespace ozt::desktop {
namespace {

bool have_display() { return std::getenv("DISPLAY") && gtk_init_check(nullptr, nullptr); }

// What the declared main window looked like when the application started up and when the
// setup step ran.
struct Seen {
  GtkShell *shell = nullptr;
  // The flags start out as the opposite of what the test expects, so a handler that never ran
  // makes it fail.
  bool listed_at_startup = false;
  bool framed_at_startup = true;
  std::string uri_at_startup;
  std::vector<std::string> labels_at_setup;
  bool framed_at_setup = false;
};

void on_startup(GApplication *, Seen *seen) {
  ShellWindow *w = seen->shell->find("main");
  seen->listed_at_startup = w != nullptr;
  if (!w)
    return;
  seen->framed_at_startup = w->window != nullptr;
  if (const char *uri = webkit_web_view_get_uri(w->view))
    seen->uri_at_startup = uri;
}

TEST(DeclaredWindows, PagesLoadBeforeStartupAndAreFramedOnceBeforeTheSetupStep) {
  if (!have_display())
    GTEST_SKIP() << "needs a display (scripts/test gives one)";
  Seen seen;
  ShellHandlers handlers;
  handlers.setup = [&seen](base::Shell &shell) -> std::expected<void, std::string> {
    seen.labels_at_setup = shell.window_labels();
    ShellWindow *w = seen.shell->find("main");
    // Being framed means more than having a window: the web view must be that window's direct
    // child.
    seen.framed_at_setup =
        w && w->window && gtk_bin_get_child(GTK_BIN(w->window)) == GTK_WIDGET(w->view);
    // Ends the main loop; without it run would not return and the records would never be checked.
    shell.exit(0);
    return {};
  };
  drive::Scope scope; // outlives the shell, which borrows it
  GtkShell shell(base::make_app_context(), std::move(handlers), scope, ShellOptions{});
  // Must be set before run, because both handlers reach the shell through this pointer.
  seen.shell = &shell;
  EXPECT_EQ(shell.find("main"), nullptr) << "a page started before the program ran";
  g_signal_connect(shell.application(), "startup", G_CALLBACK(on_startup), &seen);

  EXPECT_EQ(shell.run(), 0);
  for (const auto &label : shell.window_labels())
    if (ShellWindow *w = shell.find(label))
      shell.destroy_window(*w);
  EXPECT_TRUE(seen.listed_at_startup);
  EXPECT_FALSE(seen.framed_at_startup);
  EXPECT_EQ(seen.uri_at_startup, "ozt://localhost/index.html");
  EXPECT_EQ(seen.labels_at_setup, std::vector<std::string>{"main"});
  EXPECT_TRUE(seen.framed_at_setup);
}

TEST(DeclaredWindowsDeathTest, ALabelDeclaredTwiceEndsTheStart) {
  if (!have_display())
    GTEST_SKIP() << "needs a display (scripts/test gives one)";
  GTEST_FLAG_SET(death_test_style, "threadsafe"); // GTK and WebKit run threads of their own
  // The body runs in a child process, so its exit with 101 leaves this one alive; the message is
  // matched against the child's stderr.
  EXPECT_EXIT(
      {
        auto context = base::make_app_context();
        context.windows.push_back(context.windows.front());
        drive::Scope scope;
        GtkShell shell(std::move(context), ShellHandlers{}, scope, ShellOptions{});
        shell.run();
      },
      ::testing::ExitedWithCode(101),
      "Failed to setup app: a window with label `main` already exists");
}

} // namespace
} // namespace ozt::desktop
