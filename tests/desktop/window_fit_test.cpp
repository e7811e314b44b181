/*
 * Checks the size and position that fit_window works out, first as plain arithmetic and then on
 * real GTK windows. The fixture starts a 1280x720 virtual X server, makes it GTK's default display
 * and builds a shell with a menu bar there, so windows open on a screen of known size. Its
 * opened() runs the main loop until a window has settled, returns the frame and leaves the page's
 * size in view_, which the next call overwrites.
 */
#include "desktop/window_fit.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/menu.hpp"
#include "desktop/gtk_shell.hpp"

// POSIX leaves this declaration to the program; it hands the server the test's own environment.
extern char **environ;

namespace ozt::desktop {
namespace {

// The chrome height comes off the area before the window is fitted, and the spare space is halved
// with the fraction dropped. In the first row x is (1920 - 860) / 2 = 530 and y is (1200 - 25 -
// 620) / 2 = 277. The second monitor's row adds its origin: 1920 + (1280 - 1180) / 2 = 1970.
TEST(FitWindow, KeepsTheSizeTheAreaHoldsElseClampsNeverBelowTheMinimum) {
  const struct {
    const char *name;
    int width, height, min_width, min_height;
    ScreenArea work;
    int chrome_height;
    WindowFit want;
  } cases[] = {
      {"fits: centred", 860, 620, 760, 520, {0, 0, 1920, 1200}, 25, {860, 620, 530, 277}},
      {"one pixel to spare", 1440, 900, 1040, 640, {0, 0, 1441, 926}, 25, {1440, 900, 0, 0}},
      {"too tall and wide by a little",
       1440,
       900,
       1040,
       640,
       {0, 0, 1400, 900},
       25,
       {1400, 875, 0, 0}},
      {"a panel above the area", 1440, 900, 1040, 640, {0, 32, 1400, 868}, 25, {1400, 843, 0, 32}},
      {"only the height is short", 1180, 820, 720, 480, {0, 0, 1920, 800}, 25, {1180, 775, 370, 0}},
      {"below the minimum: the minimum, at the corner",
       1440,
       900,
       1040,
       640,
       {0, 0, 800, 600},
       25,
       {1040, 640, 0, 0}},
      {"a second monitor to the right",
       1180,
       820,
       720,
       480,
       {1920, 0, 1280, 1024},
       25,
       {1180, 820, 1970, 89}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto got =
        fit_window(c.width, c.height, c.min_width, c.min_height, c.work, 0, c.chrome_height);
    EXPECT_EQ(got.width, c.want.width);
    EXPECT_EQ(got.height, c.want.height);
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.y, c.want.y);
  }
}

// A display of its own whose one monitor is smaller than a case window.
class SmallScreen : public ::testing::Test {
protected:
  static constexpr int kWidth = 1280, kHeight = 720;

  void SetUp() override {
    if (!std::getenv("DISPLAY") || !gtk_init_check(nullptr, nullptr))
      GTEST_SKIP() << "needs a display (scripts/test gives one)";
    int fds[2];
    // With -displayfd the server picks a free display number itself and writes it to this pipe,
    // ended by a newline.
    ASSERT_EQ(pipe(fds), 0);
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
    const char *argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                          screen.c_str(), "-nolisten",  "tcp",      nullptr};
    if (posix_spawnp(&xvfb_, "Xvfb", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
      GTEST_SKIP() << "no Xvfb";
    // Once the parent's copy of the write end is closed, a server that exits early ends the read
    // loop instead of leaving it waiting.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb named no display";
    display_ = gdk_display_open((":" + number).c_str());
    ASSERT_NE(display_, nullptr);
    previous_ = gdk_display_get_default();
    gdk_display_manager_set_default_display(gdk_display_manager_get(), display_);

    shell.emplace(base::make_app_context(), ShellHandlers{}, scope, ShellOptions{});
    ASSERT_TRUE(g_application_register(G_APPLICATION(shell->application()), nullptr, nullptr));
    const auto menus = app::build_menu();
    ASSERT_TRUE(menus.has_value());
    shell->set_menu(*menus, [](const std::string &) {}); // the bar is part of the window
  }

  // googletest calls this even when SetUp skipped or failed, so each part is undone only if it was
  // set up.
  void TearDown() override {
    if (shell) {
      for (const auto &label : shell->window_labels())
        if (ShellWindow *w = shell->find(label))
          shell->destroy_window(*w);
      run_until([] { return false; }, 0.2);
      shell.reset();
    }
    if (previous_)
      gdk_display_manager_set_default_display(gdk_display_manager_get(), previous_);
    // The display stays open: GTK 3 trips over its own handlers closing one; the process ends
    // with the test, and the display's server goes below.
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
  }

  bool run_until(const std::function<bool()> &done, double seconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < limit) {
      if (done())
        return true;
      // The iteration does not block, so the time limit holds; when nothing was dispatched, a 1 ms
      // sleep keeps the loop from spinning.
      g_main_context_iteration(nullptr, FALSE) || (g_usleep(1000), true);
    }
    return done();
  }

  // The window's frame on the screen, once it is mapped there at its final size.
  GdkRectangle opened(const base::WindowSpec &spec) {
    EXPECT_TRUE(shell->build_window(spec));
    ShellWindow *w = shell->find(spec.label);
    GdkRectangle frame{};
    if (!w)
      return frame;
    run_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(w->window)) != FALSE; }, 10);
    run_until([] { return false; }, 0.3); // the view's relaxed size request settles
    // No window manager runs on this display, so the frame has no title bar or border added.
    gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(w->window)), &frame);
    GtkAllocation view{};
    gtk_widget_get_allocation(GTK_WIDGET(w->view), &view);
    view_ = {view.width, view.height};
    return frame;
  }

  drive::Scope scope; // outlives the shell, which borrows it
  std::optional<GtkShell> shell;
  std::pair<int, int> view_;
  // Zero means no server was started. kill() with 0 would signal the test's whole process group,
  // hence the check in TearDown.
  pid_t xvfb_ = 0;
  GdkDisplay *display_ = nullptr;
  GdkDisplay *previous_ = nullptr;
};

TEST_F(SmallScreen, ACaseWindowIsClampedToTheScreenAndASmallerOneKeepsItsSizeCentred) {
  const auto whole =
      opened({"case-1", "index.html?view=case&matter=1", "Calder", 1440, 900, 1040, 640});
  EXPECT_EQ(whole.x, 0);
  EXPECT_EQ(whole.y, 0);
  EXPECT_EQ(whole.width, kWidth);
  EXPECT_EQ(whole.height, kHeight);
  EXPECT_EQ(view_.first, kWidth);
  const int bar = kHeight - view_.second; // the menu bar above the page
  EXPECT_GT(bar, 0);
  EXPECT_LT(bar, 60);

  // The size asked for is the page's, and the bar comes on top of it: 860x620 stays whole, x is
  // (1280 - 860) / 2 = 210, and y is half of what 620 plus the bar leave of 720.
  const auto prefs = opened({"prefs", "index.html?view=prefs", "Settings", 860, 620, 760, 520});
  EXPECT_EQ(view_, std::make_pair(860, 620));
  EXPECT_EQ(prefs.x, (kWidth - 860) / 2);
  EXPECT_EQ(prefs.y, (kHeight - 620 - bar) / 2);
}

} // namespace
} // namespace ozt::desktop
