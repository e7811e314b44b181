#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/app_error.hpp"
#include "base/shell.hpp"

namespace ozt::transfer {

using app::AppError;

// The size of a regular file to be sent, links followed. Failures: "file" with the system's
// text, "file" "That isn't a file.", or "too_large" with `too_large_message` past 100 MiB.
[[nodiscard]] std::expected<std::uint64_t, AppError>
sendable_size(const std::filesystem::path &path, std::string_view too_large_message);

// The whole file in one buffer. Blocking.
[[nodiscard]] std::expected<std::string, AppError>
read_whole_file(const std::filesystem::path &path);

// Writes `bytes` to `path`, which passed `ensure_allowed`, in place: created when missing,
// truncated when present; no parent is created and no temporary sibling is used. The file
// written is the one opened and checked against the scope. Blocking.
[[nodiscard]] std::expected<void, AppError>
write_in_place(app::Shell &shell, const std::filesystem::path &path, std::string_view bytes);

} // namespace ozt::transfer
