#pragma once

#include <optional>
#include <string>

#include "base/call.hpp"
#include "base/shell.hpp"

namespace ozt::app {

// The window commands; immediate, main thread, failures are plain texts.
TextResult open_case(Shell &shell, const std::string &matter_id, const std::string &title);
TextResult open_item(Shell &shell, const std::string &matter_id, const std::string &kind,
                     const std::string &id, const std::string &title);
TextResult show_cases(Shell &shell);
TextResult open_prefs(Shell &shell, const std::optional<std::string> &pane,
                      const std::optional<std::string> &matter_id);
TextResult open_new_case(Shell &shell);
TextResult print_window(Shell &shell, const Caller &caller);

} // namespace ozt::app
