#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/app_error.hpp"
#include "drive/posix_file.hpp"
#include "drive/scope.hpp"

namespace ozt::drive {

// The error of a path that names no regular file (a FIFO, a device, a socket); its text reads
// "That isn't a file.".
std::error_code not_a_regular_file();

// Opens the regular file at `path` for reading, links followed. Whatever stands there is first
// opened as a bare reference (no I/O, so a FIFO cannot block and a device is not woken) and
// refused unless it is a regular file (a folder gives EISDIR). Blocking.
[[nodiscard]] std::expected<Fd, std::error_code>
open_regular_file(const std::filesystem::path &path);

// Opens `name` in the folder `dir` for writing without truncating it: the regular file standing
// there (a link at the name followed only when `follow`), or a new one made with `mode` where
// nothing stands, never through a link. Refuses as open_regular_file does. Blocking.
[[nodiscard]] std::expected<Fd, std::error_code>
open_regular_for_writing(int dir, const std::string &name, bool follow, int mode);

// "/proc/self/fd/<fd>": a path that opens the very file the descriptor stands for.
std::string descriptor_path(int fd);

// The path of the object an open descriptor stands for, as the kernel resolved it.
[[nodiscard]] std::optional<std::string> opened_path(int fd);

// Opens a file that passed `ensure_allowed` for reading and checks that the file opened is one
// the scope admits, so a link swapped in after the check cannot hand over another file.
// Failures: 0 "not_chosen", or 0 `code` with the system's text, or with "That isn't a file."
// for a folder or anything else that is not a regular file.
[[nodiscard]] std::expected<Fd, base::AppError>
open_chosen_file(const Scope &scope, const std::filesystem::path &path, std::string_view code);

// The same for a destination written in place: an existing regular file (a link at its name
// followed, as the scope's rules allow) or a new file created in a folder checked first, never
// through a link at its name. Nothing is truncated: the caller truncates once this answers.
[[nodiscard]] std::expected<Fd, base::AppError>
open_chosen_destination(const Scope &scope, const std::filesystem::path &path,
                        std::string_view code);

// Truncates the open file and writes all of `bytes` into it, going on after partial writes.
[[nodiscard]] std::expected<void, std::error_code> replace_contents(int fd, std::string_view bytes);

} // namespace ozt::drive
