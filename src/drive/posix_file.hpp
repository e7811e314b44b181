#pragma once

#include <cerrno>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace ozt::drive {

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

// The whole file's bytes (links followed), or the error of the open or of a read. Only a
// regular file is read: anything else fails with "That isn't a file." before any read.
[[nodiscard]] std::expected<std::string, std::error_code>
read_whole_file(const std::filesystem::path &path);

} // namespace ozt::drive
