#pragma once

#include "app/shell.hpp"

namespace ozt::app {

// Runs once when the event loop is ready and the declared windows exist: cleans stale session
// directories, re-allows saved case folders, starts the update self-test when asked, installs the
// application menu. Main thread. A failure is fatal to the start ("Failed to setup app: ...").
std::expected<void, std::string> setup_app(Shell &shell);

} // namespace ozt::app
