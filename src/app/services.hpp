#pragma once

#include "drive/scope.hpp"
#include "server/auth_state.hpp"
#include "server/keychain.hpp"

namespace ozt::app {

// What the commands share besides the desktop: the file-access scope (which the GTK shell checks
// its asset scheme, dialogs and drops against), the session and the keychain. Borrowed: `run`
// keeps the program's for the life of the process, as running tasks may still use them; a test
// keeps its own. Cheap to copy, so a task takes it by value.
struct Services {
  drive::Scope &scope;
  server::AuthState &auth;
  server::Keychain &keychain;
};

} // namespace ozt::app
