#include "desktop/desktop.hpp"

#include "desktop/gtk_shell.hpp"
#include "desktop/shell_ops.hpp"
#include "desktop/update_ops.hpp"

namespace ozt::desktop {

std::expected<DesktopEnd, std::string> run_desktop(base::AppContext context, ShellHandlers handlers,
                                                   drive::Scope &scope, ShellOptions options) {
  // The shell's facilities, in their fixed order: dialogs, notifications, then the update and
  // process operations (registered by their own files), then the window, app and path ones.
  register_dialog_ops();
  register_notification_ops();
  register_update_ops();
  register_window_ops();
  register_app_ops();
  register_path_ops();

  if (!gtk_init_check(nullptr, nullptr))
    return std::unexpected(std::string("cannot open the display"));
  auto *shell = new GtkShell(std::move(context), std::move(handlers), scope, options);
  const int status = shell->run();
  return DesktopEnd{status, shell->restart_requested()};
}

} // namespace ozt::desktop
