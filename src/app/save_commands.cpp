#include "app/save_commands.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <utility>

#include "drive/access.hpp"
#include "drive/regular_file.hpp"

namespace ozt::app {

namespace {

// Writes the content in place: created (0666 less the umask) or truncated, no partial file and
// no rename, so an existing file keeps its permissions. What is written is the file that was
// opened and checked, whatever the path names meanwhile. A failure after opening leaves the
// file as far as it got.
[[nodiscard]] base::CommandResult write_in_place(const drive::Scope &scope, const std::string &dest,
                                                 std::string_view content) {
  const auto allowed = drive::ensure_allowed(scope, dest);
  if (!allowed)
    return std::unexpected(allowed.error());
  auto file = drive::open_chosen_destination(scope, *allowed, "file");
  if (!file)
    return std::unexpected(file.error());
  if (auto written = drive::replace_contents(file->fd, content); !written)
    return std::unexpected(base::AppError::from_display("file", written.error()));
  const int fd = std::exchange(file->fd, -1);
  if (::close(fd) != 0)
    return std::unexpected(base::AppError::from_display("file", drive::last_error()));
  return Json(nullptr);
}

} // namespace

base::CommandResult save_text_file(const drive::Scope &scope, const std::string &dest,
                                   const std::string &text) {
  return write_in_place(scope, dest, text);
}

base::CommandResult save_bytes_file(const drive::Scope &scope, const std::string &dest,
                                    const std::vector<std::uint8_t> &bytes) {
  return write_in_place(
      scope, dest, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

} // namespace ozt::app
