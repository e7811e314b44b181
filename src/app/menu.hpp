#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "base/shell.hpp"

namespace ozt::app {

// The maker's guides page, opened natively for "help.guide".
inline constexpr const char *kGuidesUrl = "https://www.udazidori.example/guides";

// One custom item. `accelerator` is in the shell's notation ("CmdOrCtrl+Shift+E") and is
// resolved for this desktop here: CmdOrCtrl and Cmd become Ctrl.
[[nodiscard]] std::expected<base::MenuItem, std::string>
menu_item(const std::string &id, const std::string &text,
          const std::optional<std::string> &accelerator = std::nullopt);

// The application menu: seven submenus ("Brivel OZT", "File", "Edit", "View", "Case", "Window",
// "Help") with the 30 custom items and the standard items this desktop has.
[[nodiscard]] std::expected<std::vector<base::MenuItem>, std::string> build_menu();

// The menu-event listener: acts natively on "file.cases", "help.guide", "file.new_case" and
// "app.preferences", then sends "menu" with the id to every window. Main thread; reports nothing,
// and waits for no browser.
void on_menu_event(base::Shell &shell, const std::string &id);

} // namespace ozt::app
