#pragma once

#include <gtk/gtk.h>

#include "base/context.hpp"
#include "desktop/gobject.hpp"

namespace ozt::desktop {

// The application's icon, `size` pixels square, drawn from the page's embedded icon; empty when
// the asset is missing or this system cannot draw SVG. Main thread.
GRef<GdkPixbuf> app_icon(const base::AssetTable &assets, int size);

// Shows the About window: the name and version the shell reports and the application's icon.
// One window at a time: asking again brings the open one to the front. `parent` may be null.
// Main thread.
void show_about(const base::AppContext &context, GtkWindow *parent);

} // namespace ozt::desktop
