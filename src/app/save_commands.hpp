#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call.hpp"
#include "base/shell.hpp"

namespace ozt::app {

// Write a text or bytes to a destination the user chose; immediate.
CommandResult save_text_file(Shell &shell, const std::string &dest, const std::string &text);
CommandResult save_bytes_file(Shell &shell, const std::string &dest,
                              const std::vector<std::uint8_t> &bytes);

} // namespace ozt::app
