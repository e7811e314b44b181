#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/services.hpp"
#include "base/shell.hpp"
#include "update/facility.hpp"

namespace ozt::app {

// Runs once when the event loop is ready and the declared windows exist: cleans stale session
// directories, re-allows saved case folders, starts the update self-test when asked, installs the
// application menu. Main thread. A failure is fatal to the start ("Failed to setup app: ...").
[[nodiscard]] std::expected<void, std::string> setup_app(base::Shell &shell,
                                                         const Services &services);
// The same with the update settings a self-test would use.
[[nodiscard]] std::expected<void, std::string>
setup_app(base::Shell &shell, const Services &services, update::UpdateSettings update_settings);

// Whether a name is "brivel-ozt-" or "zarden-" followed by one or more ASCII digits and nothing
// else, compared byte for byte.
bool is_session_dir_name(std::string_view name);

// Removes every directory of `temp` with a session-directory name except `own`: only what the
// current user owns; a link to a directory is removed as a link. Failures are ignored.
void remove_stale_session_dirs(const std::filesystem::path &temp, const std::filesystem::path &own);

// Admits each root that is a directory now (links followed), with everything below it, to the
// file-access scope. Others are skipped silently.
void reallow_case_folders(drive::Scope &scope, const std::vector<std::string> &roots);

} // namespace ozt::app
