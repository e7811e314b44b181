#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <expected>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <type_traits>

namespace ozt::support {

// A pool that starts another thread whenever a task arrives and no thread is idle, up to a
// ceiling, so a task that waits (on the session lock, on blocking work) does not keep another
// from starting. Past the ceiling, tasks wait in the queue for a thread to come free. Threads
// that stay idle for a while end.
class TaskPool {
public:
  // Starts `body` on a new detached thread; throws std::system_error when no thread can be had.
  using Spawn = std::function<void(std::function<void()> body)>;

  TaskPool(std::string name, std::size_t max_threads,
           std::chrono::milliseconds idle_limit = std::chrono::seconds(30), Spawn spawn = {});
  TaskPool(const TaskPool &) = delete;
  TaskPool &operator=(const TaskPool &) = delete;
  ~TaskPool(); // waits for queued and running tasks

  // Queues `task` for a pool thread. Exceptions escaping it are swallowed: callers catch their
  // own. Fails, with the system's text and the task dropped unrun, only when the pool has no
  // thread and cannot start one; a task that merely finds the ceiling reached waits its turn.
  [[nodiscard]] std::expected<void, std::string> submit(std::function<void()> task);
  // Number of live threads; for tests and diagnostics.
  std::size_t threads() const;
  const std::string &name() const { return name_; }

private:
  void work();

  const std::string name_;
  const std::size_t max_threads_;
  const std::chrono::milliseconds idle_limit_;
  const Spawn spawn_;
  mutable std::mutex mu_;
  std::condition_variable wake_;
  std::condition_variable ended_;
  std::deque<std::function<void()>> queue_; // guarded by mu_
  std::size_t threads_ = 0;                 // guarded by mu_
  std::size_t idle_ = 0;                    // guarded by mu_
  bool stopping_ = false;                   // guarded by mu_
};

// The runtime's worker pool, on which task commands that work on this computer run. Lives for
// the whole process.
TaskPool &task_pool();
// The lane of the tasks that wait on the service (requests, streams, transfers, sign-in): a
// service that holds them never takes the threads that local commands need.
TaskPool &network_pool();
// The pool for blocking work (files, hashing, extraction, the sign-in wait).
TaskPool &blocking_pool();
// The ceilings of the pools: enough for every window's work at once, far below the point where
// the system refuses threads. The network lane's threads mostly sleep on a socket, so hundreds
// of held requests and streams may wait side by side before one queues behind them.
inline constexpr std::size_t kTaskThreads = 64;
inline constexpr std::size_t kNetworkThreads = 256;
inline constexpr std::size_t kBlockingThreads = 64;

// Why a blocking task did not produce its value, in the runtime's words.
struct TaskFailure {
  std::string text;
};

// Whether the calling thread is one of a pool's: such a thread may block on its own.
bool on_pool_thread();

// Runs `fn` where the call stands. An exception escaping `fn` becomes a TaskFailure whose text
// says the task panicked, with the exception's message.
template <class F> auto run_caught(F &fn) -> std::expected<std::invoke_result_t<F &>, TaskFailure> {
  using R = std::invoke_result_t<F &>;
  try {
    if constexpr (std::is_void_v<R>) {
      fn();
      return {};
    } else {
      return fn();
    }
  } catch (const std::exception &e) {
    return std::unexpected(
        TaskFailure{std::string("task panicked with message \"") + e.what() + "\""});
  } catch (...) {
    return std::unexpected(TaskFailure{"task panicked"});
  }
}

// Runs `fn` on the blocking pool and waits for it, or at once when the caller is already a pool
// thread, so that one job never holds two threads (nor waits for a second behind a ceiling).
template <class F>
auto run_blocking(F fn) -> std::expected<std::invoke_result_t<F &>, TaskFailure> {
  using Out = std::expected<std::invoke_result_t<F &>, TaskFailure>;
  if (on_pool_thread())
    return run_caught(fn);
  std::promise<Out> promise;
  auto future = promise.get_future();
  const auto started =
      blocking_pool().submit([&promise, &fn] { promise.set_value(run_caught(fn)); });
  if (!started)
    return std::unexpected(TaskFailure{"task could not be started: " + started.error()});
  return future.get();
}

} // namespace ozt::support
