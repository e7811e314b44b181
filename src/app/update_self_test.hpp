#pragma once

#include <string>

#include "base/shell.hpp"
#include "update/facility.hpp"

namespace ozt::app {

// The outcome line of one update cycle: Ok("<text>") or Err("<text>") and a line feed, the text
// quoted by `debug_quote`.
std::string update_outcome_line(bool ok, const std::string &text);

// Runs one update cycle (set up, check, download and install) without any window, writes its
// outcome line to `output_path` (a failure to write is ignored) and asks the shell to exit with
// status 0 whatever happened. Blocks: run it as a task.
void update_self_test(base::Shell &shell, const std::string &output_path,
                      update::UpdateSettings settings);

} // namespace ozt::app
