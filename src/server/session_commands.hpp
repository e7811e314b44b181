#pragma once

#include "server/auth_state.hpp"
#include "server/keychain.hpp"

namespace ozt::server {

// `revoke_and_clear`: under the session lock throughout, empties the session, removes the
// per-process session directory, asks the service to revoke the stored refresh token (answer
// ignored, failures included) and deletes the keychain item in every case. Never fails.
void revoke_and_clear(AuthState &auth, Keychain &keychain);

} // namespace ozt::server
