#pragma once

#include "app/call.hpp"

namespace ozt::app {

// The answer of a command whose body is not built yet. Nothing may treat it as success.
inline std::unexpected<AppError> unavailable() {
  return std::unexpected(
      AppError::make(0, "unavailable", "This command is not available yet."));
}
inline std::unexpected<std::string> unavailable_text() {
  return std::unexpected(std::string("This command is not available yet."));
}

} // namespace ozt::app
