#include "drive/page_path.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

#include "drive/posix_file.hpp"
#include "support/utf8.hpp"

namespace ozt::drive {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool exists(const std::string &path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The one entry of `folder` whose name is not UTF-8 and reads as `shown`; nothing when there is
// none or more than one, since guessing could hand over another file.
std::optional<std::string> entry_shown_as(const std::string &folder, std::string_view shown) {
  auto opened = open_any_length(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
  if (!opened)
    return std::nullopt;
  DIR *listing = ::fdopendir(opened->fd);
  if (listing == nullptr)
    return std::nullopt;
  opened->fd = -1; // the listing owns the descriptor now
  std::optional<std::string> found;
  bool several = false;
  while (const dirent *entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (support::is_valid_utf8(name) || support::repair_utf8(name) != shown)
      continue;
    several = several || found.has_value();
    found = std::string(name);
  }
  ::closedir(listing);
  if (several)
    return std::nullopt;
  return found;
}

} // namespace

std::string path_from_page(std::string_view text) {
  std::string whole(text);
  if (text.find(kReplacement) == std::string_view::npos || exists(whole))
    return whole;
  std::string path;
  for (std::size_t at = 0;;) {
    const std::size_t slash = text.find('/', at);
    const std::size_t end = slash == std::string_view::npos ? text.size() : slash;
    const std::string_view name = text.substr(at, end - at);
    std::optional<std::string> matched;
    if (name.find(kReplacement) != std::string_view::npos && !exists(path + std::string(name)))
      matched = entry_shown_as(path, name);
    path += matched ? std::string_view(*matched) : name;
    if (slash == std::string_view::npos)
      return path;
    path += '/';
    at = slash + 1;
  }
}

} // namespace ozt::drive
