#include "support/task_pool.hpp"

#include <thread>

namespace ozt::support {

TaskPool::TaskPool(std::string name, std::chrono::milliseconds idle_limit)
    : name_(std::move(name)), idle_limit_(idle_limit) {}

TaskPool::~TaskPool() {
  std::unique_lock lock(mu_);
  stopping_ = true;
  wake_.notify_all();
  ended_.wait(lock, [this] { return threads_ == 0; });
}

void TaskPool::submit(std::function<void()> task) {
  std::lock_guard lock(mu_);
  queue_.push_back(std::move(task));
  if (idle_ >= queue_.size()) {
    wake_.notify_one();
    return;
  }
  ++threads_;
  std::thread([this] { work(); }).detach();
}

std::size_t TaskPool::threads() const {
  std::lock_guard lock(mu_);
  return threads_;
}

void TaskPool::work() {
  std::unique_lock lock(mu_);
  for (;;) {
    if (queue_.empty()) {
      if (stopping_)
        break;
      ++idle_;
      const bool woke =
          wake_.wait_for(lock, idle_limit_, [this] { return !queue_.empty() || stopping_; });
      --idle_;
      if (!woke)
        break;
      continue;
    }
    auto task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
      task();
    } catch (...) {
    }
    task = nullptr; // captured state dies on this thread, outside the lock
    lock.lock();
  }
  --threads_;
  if (threads_ == 0)
    ended_.notify_all();
}

// Never destroyed: tasks may still run while static destructors do, and they must find the pools.
TaskPool &task_pool() {
  static auto *pool = new TaskPool("ozt-task");
  return *pool;
}

TaskPool &blocking_pool() {
  static auto *pool = new TaskPool("ozt-blocking");
  return *pool;
}

} // namespace ozt::support
