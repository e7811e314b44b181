#pragma once

#include <filesystem>

#include "update/update_facility.hpp"

namespace ozt::app {

// The program's own update settings: the compiled-in endpoint and key, its version and user
// agent, and its own executable as the file an update replaces.
UpdateSettings compiled_update_settings();

// The running program's file as it was at the first call. Call it at start: once an update
// has replaced the file, the process's own link names the deleted old one.
const std::filesystem::path &installed_program_path();

} // namespace ozt::app
