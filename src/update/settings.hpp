#pragma once

#include <filesystem>

#include "update/facility.hpp"

namespace ozt::update {

// The program's own update settings: the compiled-in endpoint and key, its version and user
// agent, and its own executable as the file an update replaces.
UpdateSettings compiled_update_settings();

} // namespace ozt::update
