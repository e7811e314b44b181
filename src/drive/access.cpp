#include "drive/access.hpp"

#include "drive/page_path.hpp"
#include "drive/path_text.hpp"
#include "drive/scope.hpp"

namespace ozt::drive {

base::AppError not_chosen() {
  return base::AppError::make(0, "not_chosen",
                              "Choose that file or folder again: only what you "
                              "pick or drop can be used.");
}

base::AppError bad_path() {
  return base::AppError::make(0, "bad_path", "That path is outside the case folder.");
}

PathResult ensure_allowed(const Scope &scope, std::string_view path) {
  // A NUL would end the text the kernel sees before the text we checked ends.
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string_view::npos)
    return std::unexpected(not_chosen());
  // A name the page could only show with U+FFFD leads back to the file it was shown for.
  const std::filesystem::path candidate{path_from_page(path)};
  if (!scope.is_allowed(candidate))
    return std::unexpected(not_chosen());
  return candidate;
}

PathResult resolve_in_case_folder(std::string_view root, std::string_view relative) {
  if (!relative.empty() && (relative[0] == '/' || relative.find('\0') != std::string_view::npos))
    return std::unexpected(bad_path());
  Components parts(relative);
  while (const auto c = parts.next())
    if (c->kind == Component::Kind::Parent)
      return std::unexpected(bad_path());
  std::string joined(root);
  if (!joined.ends_with('/'))
    joined += '/';
  joined += relative;
  return std::filesystem::path(std::move(joined));
}

PathResult resolve_under_root(const Scope &scope, std::string_view root,
                              std::string_view relative) {
  const auto allowed = ensure_allowed(scope, root);
  if (!allowed)
    return allowed;
  auto joined = resolve_in_case_folder(allowed->native(), relative);
  if (!joined)
    return joined;
  return std::filesystem::path(path_from_page(joined->native()));
}

} // namespace ozt::drive
