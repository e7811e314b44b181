#include "app/window_commands.hpp"

#include "app/windows.hpp"

namespace ozt::app {

TextResult open_case(Shell &shell, const std::string &matter_id, const std::string &title) {
  if (auto opened = open_or_focus(shell, case_window_spec(matter_id, title)); !opened)
    return std::unexpected(opened.error());
  if (shell.has_window("main"))
    shell.hide_window("main");
  return Json(nullptr);
}

TextResult open_item(Shell &shell, const std::string &matter_id, const std::string &kind,
                     const std::string &id, const std::string &title) {
  if (auto opened = open_or_focus(shell, item_window_spec(matter_id, kind, id, title)); !opened)
    return std::unexpected(opened.error());
  return Json(nullptr);
}

TextResult show_cases(Shell &shell) {
  focus_main(shell);
  return Json(nullptr);
}

TextResult open_prefs(Shell &shell, const std::optional<std::string> &pane,
                      const std::optional<std::string> &matter_id) {
  if (auto opened = settings_window(shell, pane, matter_id); !opened)
    return std::unexpected(opened.error());
  return Json(nullptr);
}

TextResult open_new_case(Shell &shell) {
  if (auto opened = new_case_window(shell); !opened)
    return std::unexpected(opened.error());
  return Json(nullptr);
}

TextResult print_window(Shell &shell, const Caller &caller) {
  if (auto printed = shell.print_window(caller.window); !printed)
    return std::unexpected(printed.error());
  return Json(nullptr);
}

} // namespace ozt::app
