#pragma once

#include <gtk/gtk.h>

#include "desktop/gtk_shell.hpp"

namespace ozt::desktop {

// Sizes and places a window about to be shown for the first time: its spec's size where the
// work area of its monitor holds it, else clamped to that area (never below the minimum), and
// centred there. The monitor is the one of the program's active window, else the primary one.
// Once the window manager has framed the window, a frame that leaves the area refits it.
// Main thread.
void place_window(GtkApplication *app, ShellWindow &window);

} // namespace ozt::desktop
