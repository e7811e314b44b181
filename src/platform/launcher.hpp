#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace ozt::platform {

// Runs the system launcher (xdg-open) with `target` as its only argument, directly (no command
// interpreter), its standard streams on /dev/null, and waits until it exits. Refuses an empty
// target and one beginning with "-", which the launcher would read as an option. Any thread.
std::expected<void, std::string> launch_with(std::string_view launcher, const std::string &target);
std::expected<void, std::string> open_with_system(const std::string &target);

// "$XDG_DATA_HOME/<identifier>", else "$HOME/.local/share/<identifier>". A relative
// XDG_DATA_HOME is ignored, as the base-directory rules say.
std::filesystem::path data_dir_for(std::string_view identifier);
// The same rule for "$XDG_CACHE_HOME" (else "$HOME/.cache").
std::filesystem::path cache_dir_for(std::string_view identifier);

} // namespace ozt::platform
