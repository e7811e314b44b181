#pragma once

#include <filesystem>
#include <string>

namespace ozt::drive {

// The process's file-access scope: allowed and denied wildcard patterns, added to by dialogs,
// drops and the start-up re-allowance of saved case folders; nothing is ever removed.
class Scope {
public:
  // Admits a wildcard pattern as it stands.
  void allow_pattern(std::string pattern);
  // Admits a folder and, when `recursive`, everything below it.
  void allow_directory(const std::filesystem::path &dir, bool recursive);
  // Admits one file alone.
  void allow_file(const std::filesystem::path &file);
  // Whether the path, after the link and canonical steps, is admitted.
  bool is_allowed(const std::filesystem::path &path) const;
};

} // namespace ozt::drive
