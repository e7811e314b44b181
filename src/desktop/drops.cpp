/*
 * Follows a file drag over a page's widget through four GTK drag signals, with its state kept in
 * the `ShellWindow`. Motion claims the drag and announces it once; a drop only asks for the data,
 * and the paths are read, admitted and sent when that data arrives. Drags that offer no URI list
 * are left to the widget's own handling.
 */
#include "desktop/drops.hpp"

#include <filesystem>

#include "desktop/gobject.hpp"
#include "desktop/gtk_shell.hpp"

namespace ozt::desktop {
namespace {

GdkAtom uri_list() { return gdk_atom_intern_static_string("text/uri-list"); }

bool carries_files(GtkWidget *widget, GdkDragContext *context) {
  GtkTargetList *targets = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_uri_targets(targets, 0);
  const GdkAtom found = gtk_drag_dest_find_target(widget, context, targets);
  gtk_target_list_unref(targets);
  return found == uri_list();
}

Json position(double x, double y) { return Json{{"x", x}, {"y", y}}; }

gboolean on_motion(GtkWidget *widget, GdkDragContext *context, gint x, gint y, guint time,
                   ShellWindow *window) {
  if (!carries_files(widget, context))
    return FALSE; // text and other drags stay the page's own
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  if (!window->drag_inside) {
    window->drag_inside = true;
    window->dropping = false;
    window->shell->emit_to(*window, "drag-enter", Json{{"position", position(x, y)}});
  }
  return TRUE;
}

void on_leave(GtkWidget *, GdkDragContext *, guint, ShellWindow *window) {
  if (!window->drag_inside)
    return;
  window->drag_inside = false;
  // GTK sends a leave just before a drop; only a leave that no drop follows reaches the page.
  GtkShell *shell = window->shell;
  const std::string label = window->label;
  WebKitWebView *view = window->view;
  // Put off to a later turn of the main loop, by when a drop that follows this leave has set
  // `dropping`. The window is looked up again by its view because it may be gone by then; a drag
  // that has come back in also silences the leave.
  shell->run_on_main([shell, view, label] {
    ShellWindow *w = shell->find(view);
    if (w && !w->dropping && !w->drag_inside)
      shell->emit_to(*w, "drag-leave", nullptr);
  });
}

gboolean on_drop(GtkWidget *widget, GdkDragContext *context, gint x, gint y, guint time,
                 ShellWindow *window) {
  if (!carries_files(widget, context))
    return FALSE;
  window->dropping = true;
  // Tells `on_data` that the coming data answers this request and not one from the page's own
  // handling.
  window->awaiting_data = true;
  window->drop_x = x;
  window->drop_y = y;
  gtk_drag_get_data(widget, context, uri_list(), time);
  return TRUE;
}

void on_data(GtkWidget *widget, GdkDragContext *context, gint, gint, GtkSelectionData *data, guint,
             guint time, ShellWindow *window) {
  if (!window->awaiting_data)
    return; // a drag the page handles itself
  window->awaiting_data = false;
  // Keeps the handlers that would run after this one from taking the same data.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::string> uris;
  if (gchar **list = gtk_selection_data_get_uris(data)) {
    for (gchar **u = list; *u; ++u)
      uris.emplace_back(*u);
    g_strfreev(list);
  }
  const auto paths = dropped_paths(uris);
  // Admitted before the event goes out, so the scope already covers the paths when the page hears
  // of them.
  admit_dropped(window->shell->scope(), paths);
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
  window->shell->emit_to(
      *window, "drop",
      Json{{"paths", paths}, {"position", position(window->drop_x, window->drop_y)}});
  // `dropping` stays set until the next drag enters, so the pending leave stays quiet.
}

} // namespace

std::vector<std::string> dropped_paths(const std::vector<std::string> &uris) {
  std::vector<std::string> paths;
  for (const auto &uri : uris) {
    GError *error = nullptr;
    GText path(g_filename_from_uri(uri.c_str(), nullptr, &error));
    g_clear_error(&error);
    if (path && path.get()[0] == '/')
      paths.emplace_back(path.get());
  }
  return paths;
}

void admit_dropped(drive::Scope &scope, const std::vector<std::string> &paths) {
  for (const auto &path : paths) {
    std::error_code ec;
    // A path that cannot be examined counts as no folder and is admitted as a single file.
    if (std::filesystem::is_directory(path, ec))
      scope.allow_directory(path, true);
    else
      scope.allow_file(path);
  }
}

void accept_file_drops(GtkShell &, ShellWindow &window, GtkWidget *widget) {
  g_signal_connect(widget, "drag-motion", G_CALLBACK(on_motion), &window);
  g_signal_connect(widget, "drag-leave", G_CALLBACK(on_leave), &window);
  g_signal_connect(widget, "drag-drop", G_CALLBACK(on_drop), &window);
  g_signal_connect(widget, "drag-data-received", G_CALLBACK(on_data), &window);
}

} // namespace ozt::desktop
