#include "desktop/placement.hpp"

#include <algorithm>

#include "desktop/window_fit.hpp"

namespace ozt::desktop {
namespace {

GdkMonitor *monitor_for(GtkApplication *app, GtkWindow *window) {
  GdkDisplay *display = gtk_widget_get_display(GTK_WIDGET(window));
  GtkWindow *active = gtk_application_get_active_window(app);
  if (active && active != window && gtk_widget_get_window(GTK_WIDGET(active)))
    return gdk_display_get_monitor_at_window(display, gtk_widget_get_window(GTK_WIDGET(active)));
  if (GdkMonitor *primary = gdk_display_get_primary_monitor(display))
    return primary;
  return gdk_display_get_n_monitors(display) > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

ScreenArea work_area(GdkMonitor *monitor) {
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  return {area.x, area.y, area.width, area.height};
}

void show_children(GtkWidget *child, gpointer) { gtk_widget_show_all(child); }

// The window manager's frame is known only once it has framed the window: when that frame
// leaves the work area, the window is fitted again with the frame counted.
gboolean on_first_map(GtkWidget *top, GdkEvent *, gpointer data) {
  g_signal_handlers_disconnect_by_func(top, reinterpret_cast<gpointer>(on_first_map), data);
  auto &w = *static_cast<ShellWindow *>(data);
  GdkWindow *surface = gtk_widget_get_window(top);
  GdkDisplay *display = gtk_widget_get_display(top);
  GdkMonitor *monitor = surface ? gdk_display_get_monitor_at_window(display, surface) : nullptr;
  if (!monitor)
    return FALSE;
  GdkRectangle frame{};
  gdk_window_get_frame_extents(surface, &frame);
  const ScreenArea work = work_area(monitor);
  if (frame.x >= work.x && frame.y >= work.y && frame.x + frame.width <= work.x + work.width &&
      frame.y + frame.height <= work.y + work.height)
    return FALSE;
  // What the window adds around its view was measured when it was placed; the frame adds to it.
  const int bar_width = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(top), "ozt-chrome-width"));
  const int bar_height = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(top), "ozt-chrome-height"));
  const int frame_width = frame.width - gdk_window_get_width(surface);
  const int frame_height = frame.height - gdk_window_get_height(surface);
  const auto fit = fit_window(w.width, w.height, w.min_width, w.min_height, work,
                              bar_width + frame_width, bar_height + frame_height);
  gtk_widget_set_size_request(GTK_WIDGET(w.view), w.min_width, w.min_height); // may shrink now
  gtk_window_resize(GTK_WINDOW(top), fit.width + bar_width, fit.height + bar_height);
  gtk_window_move(GTK_WINDOW(top), fit.x, fit.y); // the frame's corner, by the default gravity
  return FALSE;
}

} // namespace

void place_window(GtkApplication *app, ShellWindow &w) {
  GtkWidget *top = GTK_WIDGET(w.window);
  GdkMonitor *monitor = monitor_for(app, w.window);
  if (!monitor)
    return; // no screen to measure: the window keeps its spec's size
  // Realised, the window holds the application's menu bar; with its children shown, its
  // preferred size is the view's plus what the window adds around it.
  gtk_widget_realize(top);
  gtk_container_forall(GTK_CONTAINER(top), show_children, nullptr);
  GtkRequisition whole{};
  gtk_widget_get_preferred_size(top, nullptr, &whole);
  int view_width = 0, view_height = 0;
  gtk_widget_get_size_request(GTK_WIDGET(w.view), &view_width, &view_height);
  const int bar_width = std::max(0, whole.width - view_width);
  const int bar_height = std::max(0, whole.height - view_height);
  g_object_set_data(G_OBJECT(top), "ozt-chrome-width", GINT_TO_POINTER(bar_width));
  g_object_set_data(G_OBJECT(top), "ozt-chrome-height", GINT_TO_POINTER(bar_height));
  const auto fit = fit_window(w.width, w.height, w.min_width, w.min_height, work_area(monitor),
                              bar_width, bar_height);
  gtk_widget_set_size_request(GTK_WIDGET(w.view), fit.width, fit.height);
  gtk_window_set_position(w.window, GTK_WIN_POS_NONE);
  gtk_window_move(w.window, fit.x, fit.y);
  g_signal_connect(top, "map-event", G_CALLBACK(on_first_map), &w);
}

} // namespace ozt::desktop
