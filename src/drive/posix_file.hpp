#pragma once

#include <cerrno>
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

// The whole file's bytes (links followed), or the error of the open or of a read. Only a
// regular file is read: anything else fails with "That isn't a file." before any read.
[[nodiscard]] std::expected<std::string, std::error_code>
read_whole_file(const std::filesystem::path &path);

} // namespace ozt::drive
