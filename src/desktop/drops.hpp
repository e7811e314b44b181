#pragma once

#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "drive/scope.hpp"

namespace ozt::desktop {

class GtkShell;
struct ShellWindow;

// Takes file drags over `widget` away from the page: "drag-enter" / "drag-leave" while files
// hover, then the dropped paths are admitted to the scope and sent as the "drop" event.
void accept_file_drops(GtkShell &shell, ShellWindow &window, GtkWidget *widget);

// The local paths of dropped "file://" addresses; other addresses are left out.
std::vector<std::string> dropped_paths(const std::vector<std::string> &uris);
// Admits each dropped path: a folder with everything below it, a file alone.
void admit_dropped(drive::Scope &scope, const std::vector<std::string> &paths);

} // namespace ozt::desktop
