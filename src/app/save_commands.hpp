#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call.hpp"
#include "base/shell.hpp"

namespace ozt::app {

// Write a text or bytes to a destination the user chose; immediate.
[[nodiscard]] base::CommandResult save_text_file(base::Shell &shell, const std::string &dest,
                                                 const std::string &text);
[[nodiscard]] base::CommandResult save_bytes_file(base::Shell &shell, const std::string &dest,
                                                  const std::vector<std::uint8_t> &bytes);

} // namespace ozt::app
