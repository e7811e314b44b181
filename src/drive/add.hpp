#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "base/app_error.hpp"
#include "support/json.hpp"

namespace ozt::drive {

class Scope;

// What `drive_add` answers about the file now in the case folder.
struct AddedFile {
  std::string relative_path; // below the root, "/"-joined, no leading "/"
  std::string filename;      // its name in the folder (for a copy, the free name chosen)
  std::uint64_t size = 0;
  std::string sha256;
  bool in_place = false; // it already lay inside the root and was not copied

  Json to_json() const; // keys relativePath, filename, size, sha256, inPlace in that order
};

// Uses the file where it is when it lies inside the root (both canonical), else copies it into
// `subfolder` under the first free name of "name", "stem (2).ext", "stem (3).ext", ... never
// replacing anything, then measures and hashes it. The file is opened once, as a regular file,
// and used through that descriptor only; with a `scope`, the file opened must be one it admits
// ("not_chosen" otherwise). Blocking.
[[nodiscard]] std::expected<AddedFile, base::AppError>
place_file_in_folder(const std::filesystem::path &root, const std::string &subfolder,
                     const std::filesystem::path &file, const Scope *scope = nullptr);

} // namespace ozt::drive
