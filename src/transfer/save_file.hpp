#pragma once

#include <filesystem>
#include <string>

#include "base/call.hpp"
#include "base/shell.hpp"
#include "transfer/link.hpp"

namespace ozt::transfer {

// GETs `path` and writes the whole answer into `dest` in place. `dest` must have passed the
// access check; the file opened once the answer is whole is checked again, as a link may have
// been planted at `dest` meanwhile. A download that fails after `dest` was opened leaves what
// was written. Answers null. Runs on a task thread; blocks.
app::CommandResult save_to_file(app::Shell &shell, Link &link, const std::string &path,
                                const std::filesystem::path &dest);

} // namespace ozt::transfer
