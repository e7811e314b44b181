#pragma once

#include "drive/scope.hpp"
#include "server/auth_state.hpp"
#include "server/keychain.hpp"
#include "server/loopback.hpp"
#include "transfer/link.hpp"

namespace ozt::app {

// What the commands share besides the desktop: the file-access scope (which the GTK shell checks
// its asset scheme, dialogs and drops against), the session (with its clock) and the keychain,
// and the pauses and limits the commands wait by. Borrowed: `run` keeps the program's for the life
// of the process, as running tasks may still use them; a test keeps its own, with shorter waits
// where it needs them. Cheap to copy, so a task takes it by value.
struct Services {
  drive::Scope &scope;
  server::AuthState &auth;
  server::Keychain &keychain;
  transfer::Pause &upload_pause;
  server::LoopbackLimits sign_in_limits{};
};

} // namespace ozt::app
