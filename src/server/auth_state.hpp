#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "server/read_ahead.hpp"

namespace ozt::server {

// The monotonic clock every token expiry is measured on; moving the wall clock moves nothing.
using Clock = std::chrono::steady_clock;

// A cached access token for the session's server.
struct AccessToken {
  std::string token;            // sent as "Bearer <token>"
  Clock::time_point expires_at; // moment of storing plus expiresIn seconds
};

// The token endpoints' answer; all three members are required.
struct TokenResponse {
  std::string access_token;
  std::string refresh_token;
  std::uint64_t expires_in = 0; // whole seconds
};

// The one service session. `access` is only ever set together with `server`; the refresh token
// is never held here (it lives in the keychain).
struct Session {
  std::string server;                // the signed-in origin; empty when none is known
  std::optional<AccessToken> access; // absent at start
};

// A mutual-exclusion lock that serves waiters in the order they asked, so a request that queued
// behind a token refresh is not overtaken by later arrivals.
class FifoLock {
public:
  void lock();
  void unlock();

private:
  std::mutex mu_;
  std::condition_variable turn_;
  std::uint64_t next_ticket_ = 0; // guarded by mu_
  std::uint64_t serving_ = 0;     // guarded by mu_
};

// The managed session state: one FIFO lock around the Session. Lives for the whole process and is
// never persisted. The lock is the only lock of the session work; nothing else is taken under it.
class AuthState {
public:
  // Exclusive access to the session until destroyed.
  class Guard {
  public:
    explicit Guard(AuthState &state) : state_(&state) { state_->lock_.lock(); }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;
    ~Guard() { state_->lock_.unlock(); }
    Session &operator*() const { return state_->session_; }
    Session *operator->() const { return &state_->session_; }
    // The state's monotonic clock, read now.
    Clock::time_point now() const { return state_->now(); }

  private:
    AuthState *state_;
  };

  // Reads time from `clock` when one is given (tests step time instead of sleeping), else from
  // the monotonic clock.
  explicit AuthState(std::function<Clock::time_point()> clock = {}) : clock_(std::move(clock)) {}

  // Waits for earlier holders, then holds the session.
  [[nodiscard]] Guard lock() { return Guard(*this); }

  // The current monotonic time, from the clock handed in.
  Clock::time_point now() const;

  // The evidence pages read ahead for this session; they have a lock of their own.
  ReadAhead &read_ahead() { return read_ahead_; }

private:
  FifoLock lock_;
  Session session_; // guarded by lock_
  std::function<Clock::time_point()> clock_;
  // Last, so that it goes first: a read under way still uses the session.
  ReadAhead read_ahead_;
};

} // namespace ozt::server
