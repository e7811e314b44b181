/*
 * Runs CaretRest against the real GTK settings object and watches its blink property while the
 * main loop turns. Each test sets the blink and a one-second timeout before constructing
 * CaretRest, then calls wake to stand for input.
 */
#include "desktop/caret_rest.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ozt::desktop {
namespace {

bool blinking(GtkSettings *settings) {
  gboolean blink = FALSE;
  g_object_get(settings, "gtk-cursor-blink", &blink, nullptr);
  return blink;
}

// Runs the main loop until the caret stops blinking, or `limit_s` seconds pass.
bool comes_to_rest(GtkSettings *settings, int limit_s) {
  // Widened to 64 bits before the multiplication into microseconds.
  const gint64 end = g_get_monotonic_time() + gint64{limit_s} * G_USEC_PER_SEC;
  // The iteration doesn't block, so the deadline is still checked when no event comes; the short
  // sleep keeps the idle loop from spinning.
  while (blinking(settings) && g_get_monotonic_time() < end)
    if (!g_main_context_iteration(nullptr, FALSE))
      g_usleep(10'000);
  return !blinking(settings);
}

class CaretRestTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !gtk_init_check(nullptr, nullptr))
      GTEST_SKIP() << "needs a display (scripts/test gives one)";
    settings = gtk_settings_get_default();
    // These settings are shared by the whole process, so they are saved here and put back in
    // TearDown.
    g_object_get(settings, "gtk-cursor-blink", &saved_blink, "gtk-cursor-blink-timeout",
                 &saved_timeout, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a skip in SetUp, when settings is still null.
    if (settings)
      g_object_set(settings, "gtk-cursor-blink", saved_blink, "gtk-cursor-blink-timeout",
                   saved_timeout, nullptr);
  }
  GtkSettings *settings = nullptr;
  gboolean saved_blink = TRUE;
  gint saved_timeout = 10;
};

TEST_F(CaretRestTest, InputBlinksTheCaretUntilTheTimeoutPassesWithoutMore) {
  g_object_set(settings, "gtk-cursor-blink", TRUE, "gtk-cursor-blink-timeout", 1, nullptr);
  CaretRest caret(settings);
  caret.wake();
  EXPECT_TRUE(blinking(settings));
  ASSERT_TRUE(comes_to_rest(settings, 10));
  caret.wake();
  EXPECT_TRUE(blinking(settings)) << "input after the rest blinks again";
  EXPECT_TRUE(comes_to_rest(settings, 10));
}

TEST_F(CaretRestTest, ADesktopThatAsksForAStillCaretKeepsIt) {
  g_object_set(settings, "gtk-cursor-blink", FALSE, "gtk-cursor-blink-timeout", 1, nullptr);
  CaretRest caret(settings);
  caret.wake();
  EXPECT_FALSE(blinking(settings)) << "input must not start a blink the desktop turned off";
}

} // namespace
} // namespace ozt::desktop
