#pragma once

#include <filesystem>

namespace ozt::base {

// The system temporary directory: $TMPDIR when set, else the system's, else "/tmp".
std::filesystem::path system_temp_dir();
// "<temp>/brivel-ozt-<pid>", computed afresh at each call; creates nothing.
std::filesystem::path session_temp_dir();
// Removes the session directory and everything below it; links are removed, never followed;
// every failure is ignored.
void remove_session_temp_dir();
// Creates the session directory owner-only when it is missing. Refuses (false) when something
// other than a directory of ours stands at its path, such as a link planted there.
[[nodiscard]] bool ensure_session_temp_dir();

} // namespace ozt::base
