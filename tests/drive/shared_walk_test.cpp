/*
 * Checks that callers measuring the same root at the same time share one walk. The walk given to
 * `SharedWalks` counts itself and then blocks on a gate, so a test can hold it open, wait until
 * `joined` shows the second caller attached, and only then let it end. Different roots walk side
 * by side, and a result isn't kept once its walk is over.
 */
#include "drive/shared_walk.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace ozt::drive {
namespace {

using namespace std::chrono_literals;

// Waits for a condition another thread makes true; false after 10 s.
template <class F> bool eventually(F done) {
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until)
      return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(SharedWalks, ACallerJoinsTheWalkOfItsRootUnderWayAndWalksAfreshOnceItEnded) {
  std::atomic<int> walks{0};
  std::promise<void> release;
  // A shared future, since several walks wait on the one gate.
  const auto gate = release.get_future().share();
  SharedWalks shared([&](const std::string &root) -> base::CommandResult {
    const int n = ++walks;
    gate.wait();
    return Json(root + " walk " + std::to_string(n));
  });

  auto first = std::async(std::launch::async, [&] { return shared.measure("/cases/a"); });
  // The second caller must start after the first walk is under way; otherwise either could be the
  // one that walks.
  ASSERT_TRUE(eventually([&] { return walks == 1; }));
  auto second = std::async(std::launch::async, [&] { return shared.measure("/cases/a"); });
  auto other = std::async(std::launch::async, [&] { return shared.measure("/cases/b"); });
  // The release has to wait for the join: a caller arriving after the walk ended would start a
  // walk of its own.
  ASSERT_TRUE(eventually([&] { return shared.joined("/cases/a") == 1 && walks == 2; }));
  release.set_value();

  const auto a1 = first.get(), a2 = second.get(), b = other.get();
  ASSERT_TRUE(a1 && a2 && b);
  EXPECT_EQ(*a1, *a2); // the second caller got the first walk's answer
  EXPECT_EQ(walks, 2); // one walk of /cases/a, one of /cases/b
  EXPECT_NE(*b, *a1);

  // The gate stays open after the release, so this third walk runs straight through.
  const auto again = shared.measure("/cases/a");
  EXPECT_EQ(walks, 3);
  EXPECT_EQ(shared.joined("/cases/a"), 0u);
  ASSERT_TRUE(again);
}

TEST(SharedWalks, AFailedWalkAnswersEveryoneWhoWaitedOnIt) {
  std::atomic<int> walks{0};
  std::promise<void> release;
  const auto gate = release.get_future().share();
  SharedWalks shared([&](const std::string &) -> base::CommandResult {
    ++walks;
    gate.wait();
    return std::unexpected(base::AppError::make(0, "drive", "Input/output error"));
  });
  auto first = std::async(std::launch::async, [&] { return shared.measure("/share"); });
  ASSERT_TRUE(eventually([&] { return walks == 1; }));
  auto second = std::async(std::launch::async, [&] { return shared.measure("/share"); });
  ASSERT_TRUE(eventually([&] { return shared.joined("/share") == 1; }));
  release.set_value();
  for (auto *f : {&first, &second}) {
    const auto got = f->get();
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().code, "drive");
  }
  EXPECT_EQ(walks, 1);
}

} // namespace
} // namespace ozt::drive
