// The window, application and path operations a page may call (docs/bridge.md).
#include <filesystem>

#include "base/session_dir.hpp"
#include "desktop/gtk_shell.hpp"
#include "desktop/shell_ops.hpp"

namespace ozt::desktop {
namespace {

// The window named by `label` in the arguments, else the caller's own.
// A window that is closing has given up its label, so the caller is named by its page.
ShellWindow *target_of(ShellOpCall &call) {
  // A label that isn't text counts as no label and falls back to the caller; a text label is
  // looked up, and one that matches no window yields null rather than the caller, so each user of
  // this result tests it first.
  if (const auto it = call.args.find("label"); it != call.args.end() && it->is_string())
    return call.shell.find(it->get<std::string>());
  return &call.caller;
}

// Registers an operation on one window that answers null.
void window_op(const char *name, void (*act)(GtkShell &, ShellWindow &)) {
  // The handler captures only a plain function pointer, which is why the lambdas given to
  // window_op can have no captures and get the shell and window as arguments.
  register_shell_op(name, [act](ShellOpCall call) {
    ShellWindow *w = target_of(call);
    if (!w) {
      call.reply(op_failure("window not found"));
      return;
    }
    act(call.shell, *w);
    call.reply(op_value(nullptr));
  });
}

// Nothing is converted: a missing key, a null and a number all give nullopt, while an empty text
// is still a value.
[[nodiscard]] std::optional<std::string> text_arg(const Json &args, const char *key) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_string())
    return std::nullopt;
  return it->get<std::string>();
}

} // namespace

void register_window_ops() {
  // Closing goes through close_requested, as the close button does; destroying calls
  // destroy_window directly.
  window_op("window.close", [](GtkShell &shell, ShellWindow &w) { shell.close_requested(w); });
  window_op("window.destroy", [](GtkShell &shell, ShellWindow &w) { shell.destroy_window(w); });
  window_op("window.hide",
            [](GtkShell &, ShellWindow &w) { gtk_widget_hide(GTK_WIDGET(w.window)); });
  window_op("window.show",
            [](GtkShell &, ShellWindow &w) { gtk_widget_show(GTK_WIDGET(w.window)); });
  window_op("window.unminimize",
            [](GtkShell &, ShellWindow &w) { gtk_window_deiconify(w.window); });
  window_op("window.setFocus", [](GtkShell &, ShellWindow &w) { gtk_window_present(w.window); });

  register_shell_op("window.setTitle", [](ShellOpCall call) {
    ShellWindow *w = target_of(call);
    const auto title = text_arg(call.args, "title");
    // One test covers both failures, and the message depends on the window first: with neither
    // window nor title, the page hears "window not found".
    if (!w || !title) {
      call.reply(op_failure(w ? "window.setTitle needs a title text" : "window not found"));
      return;
    }
    // window.title answers from this field and not from GTK, so the field and the title bar have
    // to change together.
    w->title = *title;
    gtk_window_set_title(w->window, title->c_str());
    call.reply(op_value(nullptr));
  });
  register_shell_op("window.title", [](ShellOpCall call) {
    ShellWindow *w = target_of(call);
    call.reply(w ? op_value(w->title) : op_failure("window not found"));
  });
  register_shell_op("window.isFocused", [](ShellOpCall call) {
    // Looks at the caller alone; a label in the arguments has no effect here. The comparison turns
    // GTK's integer gboolean into a bool, so the page gets true or false rather than a number.
    call.reply(op_value(gtk_window_is_active(call.caller.window) != FALSE));
  });
  // The desktop here shows no badge; the count is kept so the page reads back what it set.
  register_shell_op("window.setBadgeCount", [](ShellOpCall call) {
    ShellWindow *w = target_of(call);
    if (!w) {
      call.reply(op_failure("window not found"));
      return;
    }
    const auto it = call.args.find("count");
    // A missing count, a fraction such as 2.5, a text, zero and negatives all store 0. The cap is
    // applied before narrowing to int: 5000000000 is stored as 1073741824.
    w->badge = it != call.args.end() && it->is_number_integer() && it->get<long long>() > 0
                   ? static_cast<int>(std::min<long long>(it->get<long long>(), 1 << 30))
                   : 0;
    call.reply(op_value(nullptr));
  });
  register_shell_op("window.interceptClose", [](ShellOpCall call) {
    const auto it = call.args.find("on");
    // Only a literal true switches interception on; a call without "on", or with another type,
    // switches it off.
    call.caller.intercept_close = it != call.args.end() && it->is_boolean() && it->get<bool>();
    call.reply(op_value(nullptr));
  });
}

void register_app_ops() {
  register_shell_op("app.name", [](ShellOpCall call) {
    call.reply(op_value(call.shell.context().package.name));
  });
  register_shell_op("app.version", [](ShellOpCall call) {
    call.reply(op_value(call.shell.context().package.version));
  });
}

void register_path_ops() {
  register_shell_op("path.baseDir", [](ShellOpCall call) {
    // A missing or non-text dir matches none of the names below and ends in the failure reply.
    const auto dir = text_arg(call.args, "dir").value_or("");
    const auto special = [](GUserDirectory which, const char *fallback) -> std::string {
      // GLib answers null when the user has no such directory configured; the fallback is then a
      // folder under home, as in /home/user/Downloads.
      if (const char *path = g_get_user_special_dir(which))
        return path;
      return (std::filesystem::path(g_get_home_dir()) / fallback).string();
    };
    std::string path;
    if (dir == "home")
      path = g_get_home_dir();
    else if (dir == "desktop")
      path = special(G_USER_DIRECTORY_DESKTOP, "Desktop");
    else if (dir == "document")
      path = special(G_USER_DIRECTORY_DOCUMENTS, "Documents");
    else if (dir == "download")
      path = special(G_USER_DIRECTORY_DOWNLOAD, "Downloads");
    else if (dir == "appData")
      path = call.shell.app_data_dir().string();
    else if (dir == "temp")
      path = base::system_temp_dir().string();
    else {
      call.reply(op_failure("unknown base directory `" + dir + "`"));
      return;
    }
    call.reply(op_value(path));
  });
  register_shell_op("path.join", [](ShellOpCall call) {
    const auto it = call.args.find("paths");
    if (it == call.args.end() || !it->is_array()) {
      call.reply(op_failure("path.join needs a list of paths"));
      return;
    }
    std::filesystem::path joined;
    for (const auto &part : *it) {
      // One part that isn't text refuses the whole list, so no partial path is answered.
      if (!part.is_string()) {
        call.reply(op_failure("path.join needs a list of paths"));
        return;
      }
      // An absolute part replaces what was joined before it: "/a" then "/b" gives "/b", while "/a"
      // then "b" gives "/a/b".
      joined /= part.get<std::string>();
    }
    // Works on the text alone: "/a/b" with "../c" becomes "/a/c" even if b is a link to somewhere
    // else, and nothing need exist on disk.
    call.reply(op_value(joined.lexically_normal().string()));
  });
}

} // namespace ozt::desktop
