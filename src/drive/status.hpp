#pragma once

#include <cstdint>
#include <filesystem>

#include "support/json.hpp"

namespace ozt::drive {

// What `drive_status` answers about a case folder.
struct DriveStatus {
  bool online = false;     // the root is a folder now
  bool writable = false;   // a file could be created directly in it
  std::uint64_t files = 0; // non-folder entries below it, hidden folders left out
  std::uint64_t bytes = 0; // their sizes, links by their own size

  Json to_json() const; // keys in the order online, writable, files, bytes
};

// The folder's status. Never fails: a root that is no folder is all false and zero. Reads only
// metadata, with an explicit stack so that depth costs no thread stack. Blocking.
DriveStatus measure_case_folder(const std::filesystem::path &root);

} // namespace ozt::drive
