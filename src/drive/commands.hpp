#pragma once

#include <functional>
#include <string>

#include "base/call.hpp"
#include "base/shell.hpp"
#include "drive/scope.hpp"

namespace ozt::drive {

using base::CommandResult;
using base::Shell;

// Immediate.
[[nodiscard]] CommandResult drive_allow(Shell &shell, const Scope &scope, const std::string &root);
[[nodiscard]] CommandResult drive_path(const Scope &scope, const std::string &root,
                                       const std::string &relative_path);
// Confines the path and starts the file browser, then returns; `done` receives the answer at once
// for a refused path, else once the launcher has answered (maybe on another thread).
void drive_reveal(Shell &shell, const Scope &scope, const std::string &root,
                  const std::string &relative_path, std::function<void(CommandResult)> done);
// Tasks.
[[nodiscard]] CommandResult drive_status(const Scope &scope, const std::string &root);
[[nodiscard]] CommandResult drive_add(const Scope &scope, const std::string &root,
                                      const std::string &subfolder, const std::string &file);
[[nodiscard]] CommandResult drive_read(const Scope &scope, const std::string &root,
                                       const std::string &relative_path);
[[nodiscard]] CommandResult drive_write(const Scope &scope, const std::string &root,
                                        const std::string &relative_path, const std::string &text);
[[nodiscard]] CommandResult drive_fingerprint(const Scope &scope, const std::string &root,
                                              const std::string &relative_path);
[[nodiscard]] CommandResult drive_text(const Scope &scope, const std::string &root,
                                       const std::string &relative_path);

} // namespace ozt::drive
