#pragma once

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <optional>
#include <unistd.h>

namespace ozt::testing {

// Runs `fn` on a thread of its own and waits for it at most `limit`. A call still running then
// is stuck on the FIFO, if one is given: a reader and a writer are opened on it so that the call
// can end and the test can report, and the answer is nullopt. A ceiling, not a measure of speed.
template <class F>
auto within_limit(F fn, const std::filesystem::path &fifo = {},
                  std::chrono::seconds limit = std::chrono::seconds(20))
    -> std::optional<decltype(fn())> {
  auto pending = std::async(std::launch::async, std::move(fn));
  if (pending.wait_for(limit) == std::future_status::ready)
    return pending.get();
  if (!fifo.empty()) {
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
      ::close(writer);
    pending.wait();
    if (reader >= 0)
      ::close(reader);
  }
  return std::nullopt;
}

} // namespace ozt::testing
