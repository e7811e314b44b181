#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace ozt::drive {

// The SHA-256 of the file's bytes (links followed) as 64 lower-case hex digits,
// streamed through one 1 MiB buffer; or the system error of the open or of a
// read. Only a regular file is read ("That isn't a file." otherwise). Blocking:
// run it on the blocking pool.
[[nodiscard]] std::expected<std::string, std::error_code>
file_fingerprint(const std::filesystem::path &path);

// The same for a file already open, read from its first byte whatever its offset.
[[nodiscard]] std::expected<std::string, std::error_code> fd_fingerprint(int fd);

} // namespace ozt::drive
