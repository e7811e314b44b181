#pragma once

namespace ozt::desktop {

// Registers the page's shell operations "update.check", "update.downloadAndInstall" (progress
// as "update-progress" {downloaded, total} to the calling window) and "process.relaunch".
// Main thread, at start.
void register_update_ops();

} // namespace ozt::desktop
