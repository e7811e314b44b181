#pragma once

#include <optional>
#include <string>

#include "base/call.hpp"
#include "base/shell.hpp"

namespace ozt::server {

using app::CommandResult;
using app::Shell;

// Sign-in, restore and sign-out; tasks.
CommandResult auth_sign_in(Shell &shell, const std::string &server);
CommandResult auth_restore(Shell &shell, const std::string &server);
CommandResult auth_sign_out(Shell &shell);
CommandResult lock_idle(Shell &shell);
// Service requests; tasks.
CommandResult api_meta(Shell &shell, const std::string &server);
CommandResult api_request(Shell &shell, const std::string &method, const std::string &path,
                          const std::optional<Json> &body);
CommandResult api_fetch_file(Shell &shell, const std::string &path);

} // namespace ozt::server
