#pragma once

#include <filesystem>

#include "update/update_facility.hpp"

namespace ozt::app {

// The program's own update settings: the compiled-in endpoint and key, its version and user
// agent, and its own executable as the file an update replaces.
UpdateSettings compiled_update_settings();

} // namespace ozt::app
