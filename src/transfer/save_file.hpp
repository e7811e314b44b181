#pragma once

#include <filesystem>
#include <string>

#include "base/call.hpp"
#include "drive/scope.hpp"
#include "transfer/link.hpp"

namespace ozt::transfer {

// GETs `path` and writes the answer into `dest` in place as it arrives. `dest` must have passed
// the access check; the file opened once a 2xx answer is in is checked again, as a link may
// have been planted at `dest` meanwhile. A download that fails after `dest` was opened leaves
// what was written. Answers null. Runs on a task thread; blocks.
[[nodiscard]] base::CommandResult save_to_file(const drive::Scope &scope, Link &link,
                                               const std::string &path,
                                               const std::filesystem::path &dest);

} // namespace ozt::transfer
