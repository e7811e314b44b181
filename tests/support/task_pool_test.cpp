#include "support/task_pool.hpp"

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "app/dispatch.hpp"
#include "support/fake_shell.hpp"
#include "support/stand_in_service.hpp"
#include "support/test_services.hpp"

namespace ozt::support {
namespace {

using namespace std::chrono_literals;

// Tasks that wait until the test opens the gate, counting how many have started and ended.
struct Gate {
  std::mutex mu;
  std::condition_variable cv;
  bool open = false;
  int started = 0, finished = 0; // guarded by mu

  std::function<void()> task() {
    return [this] {
      std::unique_lock lock(mu);
      ++started;
      cv.notify_all();
      cv.wait(lock, [this] { return open; });
      ++finished;
      cv.notify_all();
    };
  }
  bool wait_started(int n) {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, 10s, [&] { return started >= n; });
  }
  bool wait_finished(int n) {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, 10s, [&] { return finished >= n; });
  }
  void release() {
    std::lock_guard lock(mu);
    open = true;
    cv.notify_all();
  }
};

TEST(TaskPool, KeepsToItsCeilingAndRunsTheRestInTurn) {
  Gate gate;
  {
    TaskPool pool("test", 3);
    for (int i = 0; i < 10; ++i)
      ASSERT_TRUE(pool.submit(gate.task()));
    ASSERT_TRUE(gate.wait_started(3));
    EXPECT_EQ(pool.threads(), 3u);
    {
      std::lock_guard lock(gate.mu);
      EXPECT_EQ(gate.started, 3); // the other seven wait in the queue, not on threads of their own
    }
    gate.release();
    EXPECT_TRUE(gate.wait_finished(10));
  }
  EXPECT_EQ(gate.finished, 10);
}

// A command on a pool thread that needs blocking work does it on its own thread: one job
// holds one thread, and a job can never wait for a second thread behind a ceiling.
TEST(TaskPool, BlockingWorkOfAPoolTaskStaysOnItsThread) {
  const auto caller = std::this_thread::get_id();
  const auto elsewhere = run_blocking([] { return std::this_thread::get_id(); });
  ASSERT_TRUE(elsewhere);
  EXPECT_NE(*elsewhere, caller); // a thread outside the pools hands the work over

  TaskPool pool("test", 1);
  std::promise<std::pair<bool, std::string>> seen;
  ASSERT_TRUE(pool.submit([&seen] {
    const auto own = std::this_thread::get_id();
    const auto same = run_blocking([own] { return std::this_thread::get_id() == own; });
    const auto failed = run_blocking([]() -> int { throw std::runtime_error("boom"); });
    seen.set_value({same && *same, failed ? "" : failed.error().text});
  }));
  auto future = seen.get_future();
  ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
  const auto [same_thread, failure] = future.get();
  EXPECT_TRUE(same_thread);
  EXPECT_EQ(failure, "task panicked with message \"boom\"");
}

TEST(TaskPool, AThreadThatCannotStartIsAnAnswerNotAnAbort) {
  const auto refuse = [](std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  TaskPool none("test", 8, 30s, refuse);
  bool ran = false;
  const auto started = none.submit([&] { ran = true; });
  ASSERT_FALSE(started.has_value());
  EXPECT_NE(started.error().find("unavailable"), std::string::npos) << started.error();
  EXPECT_FALSE(ran);
  EXPECT_EQ(none.threads(), 0u);

  // With one thread alive, a task whose own thread is refused waits for that one instead.
  std::atomic<int> spawned{0};
  TaskPool one("test", 8, 30s, [&](std::function<void()> body) {
    if (spawned++ > 0)
      refuse(body);
    std::thread(std::move(body)).detach();
  });
  Gate gate;
  ASSERT_TRUE(one.submit(gate.task()));
  ASSERT_TRUE(gate.wait_started(1));
  ASSERT_TRUE(one.submit(gate.task()));
  EXPECT_EQ(one.threads(), 1u);
  gate.release();
  EXPECT_TRUE(gate.wait_finished(2));
}

TEST(TaskPool, AFloodOfHangingCommandsQueuesBeyondTheCeilingAndEveryCallIsAnswered) {
  testing::StandInService service;
  testing::FakeShell shell;
  testing::TestServices services;
  testing::Answers answers;
  constexpr std::size_t kCalls = kTaskThreads * 3;
  for (std::size_t i = 0; i < kCalls; ++i)
    service.cue("/api/v1/meta", {.status = 503, .stall = 60s});
  for (std::size_t i = 0; i < kCalls; ++i)
    ASSERT_TRUE(app::dispatch_command(
        shell, services,
        testing::call_of("api_meta", Json{{"server", service.origin()}}, answers)));
  // Every hanging call used to hold a thread of its own, until the system refused one more.
  EXPECT_LE(task_pool().threads(), kTaskThreads);
  service.release_stalls();
  for (std::size_t n = 1; n <= kCalls; ++n)
    ASSERT_TRUE(answers.wait(n, 60s).has_value()) << n;
  for (const auto &reply : answers.all()) {
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.value["status"], 503);
  }
  service.stop();
}

} // namespace
} // namespace ozt::support
