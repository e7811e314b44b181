#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "app/shell.hpp"

namespace ozt::platform::gtk {

// Sets the application's menu bar from `menus`; `on_click` receives the id of every custom item
// clicked, on the main thread. Main thread.
void install_menu(GtkApplication *app, const std::vector<app::MenuItem> &menus,
                  std::function<void(const std::string &)> on_click);

} // namespace ozt::platform::gtk
