#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/call.hpp"
#include "support/json.hpp"

namespace ozt::desktop {

class GtkShell;
struct ShellWindow;

// One call of a shell operation from a page, already admitted by the window capability.
struct ShellOpCall {
  GtkShell &shell;
  ShellWindow &caller; // the calling window; valid until the operation first returns
  std::string window;  // the calling window's label
  Json args;           // the page's argument object ({} when it sent none)
  base::ReplyFn reply; // answer exactly once, from any thread
};

// A shell operation. Runs on the main thread; may answer later (a dialog answers when closed).
using ShellOp = std::function<void(ShellOpCall call)>;

// Adds or replaces the operation `name` ("window.show", "update.check", ...). Main thread.
// Whether a page may call it is the window capability's decision, not the registry's.
void register_shell_op(std::string name, ShellOp op);
// The operation registered under `name`, or null. Main thread.
const ShellOp *find_shell_op(std::string_view name);

// Answers helpers for operation bodies.
base::Reply op_value(Json value);
base::Reply op_failure(std::string text);

// The operations of this layer, registered by `run` in the shell's facility order.
void register_dialog_ops();
void register_notification_ops();
void register_window_ops();
void register_app_ops();
void register_path_ops();

} // namespace ozt::desktop
