#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/app_error.hpp"
#include "drive/scope.hpp"
#include "support/task_pool.hpp"

namespace ozt::drive {

using PathResult = std::expected<std::filesystem::path, base::AppError>;

// 0 "not_chosen": the path was never picked, dropped or saved as a case folder.
[[nodiscard]] base::AppError not_chosen();
// 0 "bad_path": a relative path that could leave its case folder.
[[nodiscard]] base::AppError bad_path();

// The caller's absolute path text when `scope` admits it; else "not_chosen".
// The text is unchanged but for names the page could only show with U+FFFD,
// which lead back to their files (`path_from_page`). An empty or relative
// text is refused without touching the disk.
[[nodiscard]] PathResult ensure_allowed(const Scope &scope, std::string_view path);

// The root text, a "/" unless the root already ends in one, then the relative
// text unchanged. Refuses ("bad_path") a relative text that starts with "/" or
// holds a ".." component. Looks at the text only: a link inside the root is
// followed later by whoever uses the path.
[[nodiscard]] PathResult resolve_in_case_folder(std::string_view root, std::string_view relative);

// `ensure_allowed` on the root, then `resolve_in_case_folder` on the root it
// answered; names of the relative text shown with U+FFFD lead back to their
// files as in `ensure_allowed`.
[[nodiscard]] PathResult resolve_under_root(const Scope &scope, std::string_view root,
                                            std::string_view relative);

} // namespace ozt::drive
