#pragma once

#include <string>

#include "base/call.hpp"
#include "base/shell.hpp"
#include "server/auth_state.hpp"

namespace ozt::app {

// `open_web`: opens a path of the service's web app ("/billing?tab=2") in the system browser,
// on the session's server or else `default_server`. Task; plain-text failure.
[[nodiscard]] base::TextResult open_web(base::Shell &shell, server::AuthState &auth,
                                        const std::string &path);

} // namespace ozt::app
