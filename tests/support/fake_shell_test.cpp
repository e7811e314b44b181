/*
 * Checks the fake shell's thread rules: a window verb on another thread is reported as a test
 * failure, and closures queued from elsewhere wait until the main thread drains them.
 */
#include "support/fake_shell.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

namespace ozt::testing {
namespace {

TEST(FakeShell, AWindowVerbOffTheMainThreadFailsTheTest) {
  FakeShell shell;
  // The failure is raised on the spawned thread, hence the all-threads macro; joining inside the
  // statement makes sure it happened before the macro looks.
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
      std::thread([&] { (void)shell.has_window("main"); }).join(),
      "has_window called off the main thread");
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
      std::thread([&] { (void)shell.build_window({.label = "prefs"}); }).join(),
      "build_window called off the main thread");
}

TEST(FakeShell, RunOnMainWaitsForTheMainThreadToRunTheQueue) {
  FakeShell shell;
  std::vector<std::string> order;
  std::thread([&] {
    shell.run_on_main([&] {
      order.push_back("first");
      shell.run_on_main([&] { order.push_back("queued by the first"); });
      (void)shell.build_window({.label = "main"}); // allowed: this runs on the main thread
    });
  }).join();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(shell.run_main_queue(), 2u);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "queued by the first"}));
  EXPECT_TRUE(shell.has_window("main"));
}

} // namespace
} // namespace ozt::testing
