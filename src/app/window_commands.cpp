/*
 * Carries out the page's window commands on the shell. The opening commands build a spec or call a
 * helper from windows.cpp, pass a failure text back unchanged and otherwise answer JSON null, so
 * the page learns only whether the call worked.
 */
#include "app/window_commands.hpp"

#include "app/windows.hpp"

namespace ozt::app {

base::TextResult open_case(base::Shell &shell, const std::string &matter_id,
                           const std::string &title) {
  if (auto opened = open_or_focus(shell, case_window_spec(matter_id, title)); !opened)
    return std::unexpected(opened.error());
  // Runs only after the case window is there, so a failed open leaves main visible.
  // on_window_event brings main back when the last case window goes.
  if (shell.has_window("main"))
    shell.hide_window("main");
  return Json(nullptr);
}

base::TextResult open_item(base::Shell &shell, const std::string &matter_id,
                           const std::string &kind, const std::string &id,
                           const std::string &title) {
  if (auto opened = open_or_focus(shell, item_window_spec(matter_id, kind, id, title)); !opened)
    return std::unexpected(opened.error());
  return Json(nullptr);
}

base::TextResult show_cases(base::Shell &shell) {
  // focus_main reports nothing, so this command succeeds even when main does not exist.
  focus_main(shell);
  return Json(nullptr);
}

base::TextResult open_prefs(base::Shell &shell, const std::optional<std::string> &pane,
                            const std::optional<std::string> &matter_id) {
  if (auto opened = settings_window(shell, pane, matter_id); !opened)
    return std::unexpected(opened.error());
  return Json(nullptr);
}

base::TextResult open_new_case(base::Shell &shell) {
  if (auto opened = new_case_window(shell); !opened)
    return std::unexpected(opened.error());
  return Json(nullptr);
}

base::TextResult print_window(base::Shell &shell, const base::Caller &caller) {
  if (auto printed = shell.print_window(caller.window); !printed)
    return std::unexpected(printed.error());
  return Json(nullptr);
}

} // namespace ozt::app
