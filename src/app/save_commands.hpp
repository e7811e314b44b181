#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call.hpp"
#include "drive/scope.hpp"

namespace ozt::app {

// Write a text or bytes to a destination the user chose; immediate.
[[nodiscard]] base::CommandResult save_text_file(const drive::Scope &scope, const std::string &dest,
                                                 const std::string &text);
[[nodiscard]] base::CommandResult save_bytes_file(const drive::Scope &scope,
                                                  const std::string &dest,
                                                  const std::vector<std::uint8_t> &bytes);

} // namespace ozt::app
