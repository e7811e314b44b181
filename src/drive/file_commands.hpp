#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "base/app_error.hpp"
#include "base/call.hpp"

namespace ozt::drive {

// 404 "missing": the file has gone from the case folder.
[[nodiscard]] base::AppError missing_file();

// The fingerprint as the command answers it: the hex text, 404 "missing" when the file or a
// folder on its way is not there, else 0 "file" with the system's text. Blocking.
[[nodiscard]] base::CommandResult fingerprint_answer(const std::filesystem::path &path);

// The file's text (links followed; it must be UTF-8), nothing when there is no such file, else
// 0 "file". A file longer than one reply can carry is 0 "too_large", refused unread. Blocking.
[[nodiscard]] std::expected<std::optional<std::string>, base::AppError>
read_text_or_null(const std::filesystem::path &path);

// The sibling through which a file is replaced: the last name's extension becomes "partial",
// or ".partial" is appended when it has none ("Composer/d1.json" -> "Composer/d1.partial").
std::filesystem::path partial_path_for(const std::filesystem::path &target);

// Replaces the file with `text` in one step: its folders are made, the bytes go to the "partial"
// sibling and reach the disk, then a rename puts them in place. The caller refuses a relative
// path that names the root itself before joining it. Failures are 0 "drive"; a failed write or
// rename leaves the sibling behind. Blocking.
[[nodiscard]] std::expected<void, base::AppError>
write_text_atomically(const std::filesystem::path &path, const std::string &text);

// The folder `drive_reveal` shows for the joined path: the path itself when it is a folder,
// else the path without its last component.
std::string folder_to_reveal(const std::filesystem::path &path);

} // namespace ozt::drive
