#pragma once

#include <string_view>

#include "base/call.hpp"
#include "base/shell.hpp"

namespace ozt::app {

// Picks the command by exact name among the 29 and answers the call through `call.reply`:
// immediate commands before this returns, task commands later from the task pool.
// Returns false, leaving the call unanswered, for any other name; the shell then rejects it
// with `command_not_found`.
[[nodiscard]] bool dispatch_command(base::Shell &shell, base::Call call);

// Whether `name` is one of the 29 commands (matched by length, then byte for byte).
bool is_command(std::string_view name);

} // namespace ozt::app
