#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "base/shell.hpp"
#include "base/window_event.hpp"

namespace ozt::app {

// Keeps ASCII letters, digits, "-" and "_" in order and drops every other byte. May be empty.
std::string sanitize_label(std::string_view text);

// The specs of the windows opened at run time, labels sanitised and query values encoded.
base::WindowSpec case_window_spec(const std::string &matter_id, const std::string &title);
base::WindowSpec item_window_spec(const std::string &matter_id, const std::string &kind,
                                  const std::string &id, const std::string &title);
// The hidden window kept loaded for the next item window: no label, a page that waits to be told
// which item it shows.
base::WindowSpec spare_window_spec();
base::WindowSpec new_case_window_spec();
base::WindowSpec settings_window_spec(const std::optional<std::string> &pane,
                                      const std::optional<std::string> &matter_id);

// Focuses the window with the spec's label when one is open (its page, url and title stay);
// otherwise builds it. Fails with the shell's text. Main thread.
[[nodiscard]] std::expected<void, std::string> open_or_focus(base::Shell &shell,
                                                             const base::WindowSpec &spec);
// Un-minimises, shows and focuses "main" when it exists; nothing otherwise. Main thread.
void focus_main(base::Shell &shell);
[[nodiscard]] std::expected<void, std::string> new_case_window(base::Shell &shell);
// Always a fresh settings window at the asked pane and case: an open one is asked to close first.
[[nodiscard]] std::expected<void, std::string>
settings_window(base::Shell &shell, const std::optional<std::string> &pane,
                const std::optional<std::string> &matter_id);
// The number of open windows whose label begins with "case-". Main thread.
std::size_t count_case_windows(const base::Shell &shell);

// The window rules, for every event of every window. Answers false when a close request must
// be refused (the shell then keeps the window). Main thread.
[[nodiscard]] bool on_window_event(base::Shell &shell, const std::string &label,
                                   base::WindowEvent event);

} // namespace ozt::app
