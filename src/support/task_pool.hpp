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

// A pool that starts another thread whenever a task arrives and no thread is idle, so a task
// that waits (on the session lock, on blocking work) never keeps another from starting. Threads
// that stay idle for a while end.
class TaskPool {
public:
  explicit TaskPool(std::string name, std::chrono::milliseconds idle_limit = std::chrono::seconds(30));
  TaskPool(const TaskPool &) = delete;
  TaskPool &operator=(const TaskPool &) = delete;
  ~TaskPool(); // waits for queued and running tasks

  // Runs `task` on a pool thread. Exceptions escaping it are swallowed: callers catch their own.
  void submit(std::function<void()> task);
  // Number of live threads; for tests and diagnostics.
  std::size_t threads() const;
  const std::string &name() const { return name_; }

private:
  void work();

  const std::string name_;
  const std::chrono::milliseconds idle_limit_;
  mutable std::mutex mu_;
  std::condition_variable wake_;
  std::condition_variable ended_;
  std::deque<std::function<void()>> queue_; // guarded by mu_
  std::size_t threads_ = 0;                  // guarded by mu_
  std::size_t idle_ = 0;                     // guarded by mu_
  bool stopping_ = false;                    // guarded by mu_
};

// The runtime's worker pool, on which task commands run. Lives for the whole process.
TaskPool &task_pool();
// The pool for blocking work (files, hashing, extraction, the sign-in wait).
TaskPool &blocking_pool();

// Why a blocking task did not produce its value, in the runtime's words.
struct TaskFailure {
  std::string text;
};

// Runs `fn` on the blocking pool and waits for it. An exception escaping `fn` becomes a
// TaskFailure whose text says the task panicked, with the exception's message.
template <class F>
auto run_blocking(F fn) -> std::expected<std::invoke_result_t<F &>, TaskFailure> {
  using R = std::invoke_result_t<F &>;
  using Out = std::expected<R, TaskFailure>;
  std::promise<Out> promise;
  auto future = promise.get_future();
  blocking_pool().submit([&promise, &fn] {
    try {
      if constexpr (std::is_void_v<R>) {
        fn();
        promise.set_value(Out{});
      } else {
        promise.set_value(Out{fn()});
      }
    } catch (const std::exception &e) {
      promise.set_value(std::unexpected(TaskFailure{std::string("task panicked with message \"") +
                                                    e.what() + "\""}));
    } catch (...) {
      promise.set_value(std::unexpected(TaskFailure{"task panicked"}));
    }
  });
  return future.get();
}

} // namespace ozt::support
