/*
 * Declares the transfer commands, which report failure through their CommandResult rather than by
 * throwing one of their own. Auth state, keychain, scope and shell are borrowed by reference, so
 * the caller keeps them alive until the call returns.
 */
#pragma once

#include <string>

#include "base/call.hpp"
#include "base/shell.hpp"
#include "drive/scope.hpp"
#include "server/auth_state.hpp"
#include "server/keychain.hpp"
#include "transfer/link.hpp"

namespace ozt::transfer {

using base::CommandResult;
using base::Shell;

// Tasks. The upload waits out its retries with `pause`.
[[nodiscard]] CommandResult api_upload(Shell &shell, const drive::Scope &scope,
                                       server::AuthState &auth, server::Keychain &keychain,
                                       Pause &pause, const std::string &id,
                                       const std::string &matter_id, const std::string &file,
                                       const Json &fields);
// Answers the service's decoded JSON. The service path, the access check and the opening of the
// file are settled in that order before a request is sent.
[[nodiscard]] CommandResult api_multipart(const drive::Scope &scope, server::AuthState &auth,
                                          server::Keychain &keychain, const std::string &path,
                                          const std::string &file, const std::string &field);
[[nodiscard]] CommandResult api_save_file(const drive::Scope &scope, server::AuthState &auth,
                                          server::Keychain &keychain, const std::string &path,
                                          const std::string &dest);
// Takes a shell and an id, as the upload does, but no scope, since no local file is named.
[[nodiscard]] CommandResult api_stream(Shell &shell, server::AuthState &auth,
                                       server::Keychain &keychain, const std::string &id,
                                       const std::string &path, const Json &body);

} // namespace ozt::transfer
