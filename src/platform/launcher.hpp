#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "base/shell.hpp"

namespace ozt::platform {

// How long a launch waits for the launcher to exit. The launcher it stands in for hands the
// address over and exits; xdg-open instead runs as long as a browser it starts in the foreground.
inline constexpr std::chrono::milliseconds kLaunchAnswerWindow{2000};

// Starts `launcher` with `target` as its only argument, directly (no command interpreter), its
// standard streams on /dev/null and no other descriptor of ours, and returns its process id once
// it has started. A thread of its own then watches it: `answer` (may be empty) receives, once and
// on that thread, a failure naming the launcher and its status when it ends unsuccessfully within
// `window`, else success; the thread then reaps the launcher whenever it ends. Refuses an empty
// target and one beginning with "-", which the launcher would read as an option. Any thread;
// never waits for the launcher.
[[nodiscard]] std::expected<pid_t, std::string>
start_launcher(std::string_view launcher, const std::string &target, base::LaunchAnswer answer,
               std::chrono::milliseconds window = kLaunchAnswerWindow);

// `start_launcher` with xdg-open; a failure to start is handed to `answer` before returning.
void open_with_system(const std::string &target, base::LaunchAnswer answer);

// "$XDG_DATA_HOME/<identifier>", else "$HOME/.local/share/<identifier>". A relative
// XDG_DATA_HOME is ignored, as the base-directory rules say.
std::filesystem::path data_dir_for(std::string_view identifier);
// The same rule for "$XDG_CACHE_HOME" (else "$HOME/.cache").
std::filesystem::path cache_dir_for(std::string_view identifier);

} // namespace ozt::platform
