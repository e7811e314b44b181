#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/shell.hpp"

namespace ozt::drive {

// "case-folders.json" in the application data directory; nothing when the shell has none.
[[nodiscard]] std::optional<std::filesystem::path> case_folders_path(base::Shell &shell);

// The saved roots in file order, duplicates and all. Never fails: a missing, unreadable or
// malformed file (anything but a JSON array of strings) is the empty list.
std::vector<std::string> load_case_folders(const std::filesystem::path &file);

// The list's file text: "[", one line per root of two spaces and the JSON string, "," after all
// but the last, then "]" with no line break after it. Escapes only what JSON requires.
std::string case_folders_text(const std::vector<std::string> &roots);

} // namespace ozt::drive
