/*
 * Declares the commands through which a page opens, focuses or prints windows. They share one
 * answer shape: JSON null on success, a plain text on failure.
 */
#pragma once

#include <optional>
#include <string>

#include "base/call.hpp"
#include "base/shell.hpp"

namespace ozt::app {

// The window commands; immediate, main thread, failures are plain texts.
[[nodiscard]] base::TextResult open_case(base::Shell &shell, const std::string &matter_id,
                                         const std::string &title);
// Matter, kind and id together form the window's label, so a repeated call focuses the open window
// and its title argument goes unused.
[[nodiscard]] base::TextResult open_item(base::Shell &shell, const std::string &matter_id,
                                         const std::string &kind, const std::string &id,
                                         const std::string &title);
[[nodiscard]] base::TextResult show_cases(base::Shell &shell);
[[nodiscard]] base::TextResult open_prefs(base::Shell &shell,
                                          const std::optional<std::string> &pane,
                                          const std::optional<std::string> &matter_id);
[[nodiscard]] base::TextResult open_new_case(base::Shell &shell);
[[nodiscard]] base::TextResult print_window(base::Shell &shell, const base::Caller &caller);

} // namespace ozt::app
