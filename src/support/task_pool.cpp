#include "support/task_pool.hpp"

#include <thread>

namespace ozt::support {
namespace {

void spawn_detached(std::function<void()> body) { std::thread(std::move(body)).detach(); }

thread_local bool pool_thread = false;

} // namespace

TaskPool::TaskPool(std::string name, std::size_t max_threads, std::chrono::milliseconds idle_limit,
                   Spawn spawn)
    : name_(std::move(name)), max_threads_(max_threads == 0 ? 1 : max_threads),
      idle_limit_(idle_limit), spawn_(spawn ? std::move(spawn) : Spawn(spawn_detached)) {}

TaskPool::~TaskPool() {
  std::unique_lock lock(mu_);
  stopping_ = true;
  wake_.notify_all();
  ended_.wait(lock, [this] { return threads_ == 0; });
}

std::expected<void, std::string> TaskPool::submit(std::function<void()> task) {
  std::lock_guard lock(mu_);
  queue_.push_back(std::move(task));
  if (idle_ >= queue_.size()) {
    wake_.notify_one();
    return {};
  }
  if (threads_ >= max_threads_)
    return {}; // waits for a running task to end
  ++threads_;
  try {
    spawn_([this] { work(); });
  } catch (const std::exception &e) { // std::system_error from the system, or no memory
    --threads_;
    // With a thread alive the task is taken in its turn; with none it would wait for ever.
    if (threads_ > 0)
      return {};
    queue_.pop_back(); // ours: a pool without threads keeps no older task queued
    return std::unexpected(std::string(e.what()));
  }
  return {};
}

std::size_t TaskPool::threads() const {
  std::lock_guard lock(mu_);
  return threads_;
}

bool on_pool_thread() { return pool_thread; }

void TaskPool::work() {
  pool_thread = true;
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
  static auto *pool = new TaskPool("ozt-task", kTaskThreads);
  return *pool;
}

TaskPool &network_pool() {
  static auto *pool = new TaskPool("ozt-network", kNetworkThreads);
  return *pool;
}

TaskPool &blocking_pool() {
  static auto *pool = new TaskPool("ozt-blocking", kBlockingThreads);
  return *pool;
}

} // namespace ozt::support
