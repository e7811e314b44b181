#pragma once

#include <cerrno>
#include <expected>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace ozt::base {

// The error of the system call that just failed.
inline std::error_code last_error() { return {errno, std::system_category()}; }

// Owns a file descriptor; closes it on every way out.
struct Fd {
  int fd = -1;
  Fd(int descriptor) : fd(descriptor) {}
  Fd(Fd &&other) noexcept : fd(other.fd) { other.fd = -1; }
  Fd &operator=(Fd &&other) noexcept {
    if (this != &other) {
      if (fd >= 0)
        ::close(fd);
      fd = other.fd;
      other.fd = -1;
    }
    return *this;
  }
  Fd(const Fd &) = delete;
  Fd &operator=(const Fd &) = delete;
  ~Fd() {
    if (fd >= 0)
      ::close(fd);
  }
};

// Writes every byte of `bytes` to a file, pipe or socket, going on after a short write or an
// interrupted call. A socket whose peer has gone fails with EPIPE rather than raising SIGPIPE;
// a write that makes no progress fails with EIO.
[[nodiscard]] std::expected<void, std::error_code> write_all(int fd, std::string_view bytes);

} // namespace ozt::base
