#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace ozt::platform {

// The running program's file as it was at the first call. Call it at start: once an update
// has replaced the file, the process's own link names the deleted old one.
const std::filesystem::path &installed_program_path();

// Writes `data` to a sibling of `target` named with the extension "partial", gives it the
// target's permission bits (0755 for a new file), flushes it and renames it over `target`.
[[nodiscard]] std::expected<void, std::string> replace_file(const std::filesystem::path &target,
                                                            std::string_view data);

} // namespace ozt::platform
