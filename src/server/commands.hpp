#pragma once

#include <optional>
#include <string>

#include "base/call.hpp"
#include "base/context.hpp"
#include "base/shell.hpp"
#include "server/auth_state.hpp"
#include "server/keychain.hpp"
#include "server/loopback.hpp"

namespace ozt::server {

using base::CommandResult;
using base::Shell;

// Sign-in, restore and sign-out; tasks.
[[nodiscard]] CommandResult auth_sign_in(Shell &shell, AuthState &auth, Keychain &keychain,
                                         const std::string &server, const LoopbackLimits &limits,
                                         const std::string &caller = "");
[[nodiscard]] CommandResult auth_restore(AuthState &auth, Keychain &keychain,
                                         const std::string &server);
[[nodiscard]] CommandResult auth_sign_out(AuthState &auth, Keychain &keychain);
[[nodiscard]] CommandResult lock_idle(Shell &shell, AuthState &auth, Keychain &keychain);
// Service requests; tasks.
[[nodiscard]] CommandResult api_meta(const std::string &server);
[[nodiscard]] CommandResult api_request(AuthState &auth, Keychain &keychain,
                                        const std::string &method, const std::string &path,
                                        const std::optional<Json> &body);
// api_request for a page that takes a list's pages read ahead with the answer: a page of a
// case's evidence list answers with the pages after it already read (the reply's `ahead`);
// every other request answers as api_request does.
[[nodiscard]] base::Reply api_request_with_ahead(AuthState &auth, Keychain &keychain,
                                                 const std::string &method, const std::string &path,
                                                 const std::optional<Json> &body);
// `budget` bounds the file and the session directory; the program's comes from config/app.json.
[[nodiscard]] CommandResult
api_fetch_file(AuthState &auth, Keychain &keychain, const std::string &path,
               const base::FetchedFileBudget &budget = base::compiled_fetched_file_budget());

} // namespace ozt::server
