/*
 * Opens paths beyond PATH_MAX by hopping between folder descriptors, and reads regular files into
 * memory under a size cap. The two functions are independent: the reader opens its path in one
 * call, so an over-long one fails there. Both hand failures back as error codes.
 */
#include "drive/posix_file.hpp"

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>

#include "drive/regular_file.hpp"

namespace ozt::drive {

std::expected<Fd, std::error_code> open_any_length(const std::string &path, int flags) {
  Fd folder{-1};
  int from = AT_FDCWD;
  std::size_t at = 0;
  // With `at` 0 the slash sits at index 4094 at most, giving 4095 bytes plus the NUL: 4096,
  // Linux's PATH_MAX.
  while (path.size() - at >= PATH_MAX) {
    // The longest piece that ends in a "/" and, with its terminating NUL, fits the limit.
    const std::size_t slash = path.rfind('/', at + PATH_MAX - 2);
    // A slash before `at` belongs to the previous piece, so a single name overfills this one.
    if (slash == std::string::npos || slash < at)
      return std::unexpected(std::make_error_code(std::errc::filename_too_long));
    Fd next{
        ::openat(from, path.substr(at, slash + 1 - at).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
    if (next.fd < 0)
      return std::unexpected(last_error());
    folder = std::move(next);
    from = folder.fd;
    at = slash + 1;
  }
  // The caller's `flags` apply to this last piece alone.
  Fd file{::openat(from, path.c_str() + at, flags | O_CLOEXEC)};
  if (file.fd < 0)
    return std::unexpected(last_error());
  return file;
}

std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path &path,
                                                            std::uint64_t limit) {
  const auto opened = open_regular_file(path);
  if (!opened)
    return std::unexpected(opened.error());
  const Fd &file = *opened;
  std::string bytes;
  struct stat st;
  if (::fstat(file.fd, &st) != 0)
    return std::unexpected(last_error());
  if (static_cast<std::uint64_t>(st.st_size) > limit)
    return std::unexpected(std::make_error_code(std::errc::file_too_large));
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
    // Checked again because the reported size may be too low: /proc files often report 0. With a
    // limit of 10, 8 bytes held and 3 read fail.
    if (bytes.size() + static_cast<std::size_t>(n) > limit)
      return std::unexpected(std::make_error_code(std::errc::file_too_large));
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

} // namespace ozt::drive
