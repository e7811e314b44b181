#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/app_error.hpp"
#include "base/fd.hpp"
#include "drive/scope.hpp"

namespace ozt::transfer {

using base::AppError;

// The size of a regular file to be sent, links followed. Failures: "file" with the system's
// text, "file" "That isn't a file.", or "too_large" with `too_large_message` past 100 MiB.
[[nodiscard]] std::expected<std::uint64_t, AppError>
sendable_size(const std::filesystem::path &path, std::string_view too_large_message);

// The whole file in one buffer. Blocking.
[[nodiscard]] std::expected<std::string, AppError>
read_whole_file(const std::filesystem::path &path);

} // namespace ozt::transfer
