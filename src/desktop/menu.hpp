#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtk/gtk.h>

#include "base/shell.hpp"
#include "desktop/gobject.hpp"

namespace ozt::desktop {

// Sets the application's menu bar from `menus`, replacing one set before; `on_click` receives
// the id of every custom item clicked, on the main thread. Standard items act here: About
// (through `on_about`, given the active window or null), Quit, Cut, Copy, Paste and Select All
// (WebKit editing in the focused window), Minimize and Zoom. Main thread.
void install_menu(GtkApplication *app, const std::vector<base::MenuItem> &menus,
                  std::function<void(const std::string &)> on_click,
                  std::function<void(GtkWindow *parent)> on_about);

// The texts of one menu with the key each is reached by marked for GTK ("_File"): the first
// capital starting a word that no text before it took, else a word's first letter or digit,
// else any letter or digit, else none; an underscore in a text is doubled so that it shows as
// itself. Case does not matter.
std::vector<std::string> with_mnemonics(const std::vector<std::string> &texts);

// The menu bar's model (its labels marked with their keys by `with_mnemonics`): one submenu per
// entry, each run between separators a section. Custom items fire "app.ozt-menu" with their id;
// standard ones "app.ozt-standard" with their kind. `app_name` completes the About and Quit texts.
// Needs no display.
GRef<GMenu> menu_model(const std::vector<base::MenuItem> &menus, const std::string &app_name);

// GTK's accelerator text for "Ctrl+Shift+O" ("<Control><Shift>o"); "" when it cannot be read.
std::string gtk_accelerator(std::string_view accelerator);

} // namespace ozt::desktop
