#include "app/save_commands.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

#include "drive/access.hpp"

namespace ozt::app {

namespace {

AppError file_error(int error) {
  return AppError::from_display("file", std::error_code(error, std::system_category()));
}

// Writes the content in place: created (0666 less the umask) or truncated, no partial file and
// no rename, so an existing file keeps its permissions. A failure after opening leaves the file
// as far as it got.
CommandResult write_in_place(Shell &shell, const std::string &dest, std::string_view content) {
  if (auto allowed = drive::ensure_allowed(shell, dest); !allowed)
    return std::unexpected(allowed.error());
  const int fd = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0)
    return std::unexpected(file_error(errno));
  for (std::size_t written = 0; written < content.size();) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      const int error = errno;
      ::close(fd);
      if (n == 0)
        return std::unexpected(AppError::from_display("file", "failed to write whole buffer"));
      return std::unexpected(file_error(error));
    }
    written += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0)
    return std::unexpected(file_error(errno));
  return Json(nullptr);
}

} // namespace

CommandResult save_text_file(Shell &shell, const std::string &dest, const std::string &text) {
  return write_in_place(shell, dest, text);
}

CommandResult save_bytes_file(Shell &shell, const std::string &dest,
                              const std::vector<std::uint8_t> &bytes) {
  return write_in_place(
      shell, dest, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

} // namespace ozt::app
