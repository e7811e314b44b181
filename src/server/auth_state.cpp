/*
 * Hands out numbered tickets so that the session lock admits its callers in order.
 */
#include "server/auth_state.hpp"

namespace ozt::server {

void FifoLock::lock() {
  std::unique_lock guard(mu_);
  const auto ticket = next_ticket_++;
  turn_.wait(guard, [&] { return serving_ == ticket; });
}

void FifoLock::unlock() {
  {
    std::lock_guard guard(mu_);
    ++serving_;
  }
  // Wakes every waiter, as notify_one might pick one whose ticket is not next.
  turn_.notify_all();
}

Clock::time_point AuthState::now() const { return clock_ ? clock_() : Clock::now(); }

} // namespace ozt::server
