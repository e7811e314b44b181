#pragma once

#include <atomic>
#include <chrono>

#include "server/auth_state.hpp"
#include "server/keychain.hpp"
#include "server/memory_keychain.hpp"
#include "support/stand_in_service.hpp"

namespace ozt::testing {

// A controlled monotonic clock: starts at the real now and moves only when a test steps it.
class StepClock {
public:
  StepClock() : start_(server::Clock::now()) {}
  server::Clock::time_point operator()() const {
    return start_ + std::chrono::milliseconds(offset_ms_.load());
  }
  void advance(std::chrono::milliseconds by) { offset_ms_ += by.count(); }

private:
  server::Clock::time_point start_;
  std::atomic<long long> offset_ms_{0};
};

// Signs in to the stand-in service directly (as a finished sign-in would leave it): a fresh
// token pair, the refresh token in the keychain, the session holding the access token.
inline StandInService::Tokens sign_in_directly(server::AuthState &auth, server::Keychain &keychain,
                                               StandInService &service) {
  const auto tokens = service.issue_tokens();
  auto session = auth.lock();
  const auto stored = server::store_session(
      session, keychain, service.origin(),
      server::TokenResponse{tokens.access, tokens.refresh, tokens.expires_in});
  if (!stored)
    throw std::runtime_error("store_session failed: " + stored.error().message);
  return tokens;
}

} // namespace ozt::testing
