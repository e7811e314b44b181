#pragma once

#include <cerrno>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "base/fd.hpp"

namespace ozt::drive {

// The descriptor owner and the last error are the base layer's; drive code names them here.
using base::Fd;
using base::last_error;

// Opens a path of any length with `flags` (O_CLOEXEC added). A path longer than the system takes
// in one call is walked a piece at a time, each piece opened from the folder the one before it
// reached. Blocking.
[[nodiscard]] std::expected<Fd, std::error_code> open_any_length(const std::string &path,
                                                                 int flags);

// The whole file's bytes (links followed), or the error of the open or of a read. Only a
// regular file is read: anything else fails with "That isn't a file." before any read. A file of
// more than `limit` bytes fails with `file_too_large` before its first byte is read (or once it
// grows past the limit while it is read).
[[nodiscard]] std::expected<std::string, std::error_code>
read_whole_file(const std::filesystem::path &path, std::uint64_t limit = UINT64_MAX);

} // namespace ozt::drive
