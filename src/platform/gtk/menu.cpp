#include "platform/gtk/menu.hpp"

namespace ozt::platform::gtk {

// TODO: the menu bar arrives with the application-menu work; until then no menu is shown and
// no "menu" event is sent.
void install_menu(GtkApplication *, const std::vector<app::MenuItem> &,
                  std::function<void(const std::string &)>) {}

} // namespace ozt::platform::gtk
