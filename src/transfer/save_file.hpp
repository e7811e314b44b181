#pragma once

#include <filesystem>
#include <string>

#include "base/call.hpp"
#include "drive/scope.hpp"
#include "transfer/link.hpp"

namespace ozt::transfer {

// GETs `path` and writes the answer as it arrives into a sibling of `dest`, renamed over `dest`
// once the whole body is in. `dest` must have passed the access check; its folder is checked
// again once a 2xx answer is in. A download that fails leaves `dest` as it was and no sibling.
// Answers null. Runs on a task thread; blocks.
[[nodiscard]] base::CommandResult save_to_file(const drive::Scope &scope, Link &link,
                                               const std::string &path,
                                               const std::filesystem::path &dest);

} // namespace ozt::transfer
