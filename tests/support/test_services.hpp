#pragma once

#include "app/services.hpp"
#include "drive/scope.hpp"
#include "server/auth_state.hpp"
#include "server/memory_keychain.hpp"
#include "transfer/link.hpp"

namespace ozt::testing {

// The services of one test: a scope that admits nothing until the test allows it, nobody signed
// in, and an empty keychain in memory. Passes as the `app::Services` that names them.
struct TestServices {
  drive::Scope scope;
  server::AuthState auth;
  server::MemoryKeychain keychain;
  transfer::SleepPause upload_pause;
  server::LoopbackLimits sign_in_limits{};

  operator app::Services() { return {scope, auth, keychain, upload_pause, sign_in_limits}; }
};

} // namespace ozt::testing
