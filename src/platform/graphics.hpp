#pragma once

#include <filesystem>

namespace ozt::platform {

// True when pages should be drawn without accelerated compositing: no GPU render node
// (renderD*) under `dri` that this process may open, or Mesa told to draw in software
// (`libgl_always_software` is LIBGL_ALWAYS_SOFTWARE's value, null when unset). With GL drawn
// on the CPU the compositor redraws the whole view for every change, where plain drawing
// repaints only what changed.
bool draw_without_compositing(const std::filesystem::path &dri, const char *libgl_always_software);

} // namespace ozt::platform
