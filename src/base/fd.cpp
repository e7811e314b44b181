/*
 * Tries send() first and, once the descriptor proves not to be a socket, uses write() for the rest
 * of that call.
 */
#include "base/fd.hpp"

#include <sys/socket.h>

namespace ozt::base {

std::expected<void, std::error_code> write_all(int fd, std::string_view bytes) {
  bool socket = true; // until the descriptor says otherwise
  while (!bytes.empty()) {
    ssize_t n = socket ? ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) : -1;
    if (socket && n < 0 && errno == ENOTSOCK)
      socket = false;
    if (!socket)
      n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return std::unexpected(last_error());
    // Nothing was consumed, so going on would repeat the same write without end.
    if (n == 0)
      return std::unexpected(std::make_error_code(std::errc::io_error));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

} // namespace ozt::base
