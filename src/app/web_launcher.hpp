#pragma once

#include <string>

#include "app/call.hpp"
#include "app/shell.hpp"

namespace ozt::app {

// `open_web`: opens a path of the service's web app in the system browser. Task; plain-text failure.
TextResult open_web(Shell &shell, const std::string &path);

} // namespace ozt::app
