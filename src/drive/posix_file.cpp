#include "drive/posix_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include "drive/regular_file.hpp"

namespace ozt::drive {

std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path &path) {
  const auto opened = open_regular_file(path);
  if (!opened)
    return std::unexpected(opened.error());
  const Fd &file = *opened;
  std::string bytes;
  struct stat st;
  if (::fstat(file.fd, &st) == 0 && st.st_size > 0)
    bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return std::unexpected(last_error());
    if (n == 0)
      return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

} // namespace ozt::drive
