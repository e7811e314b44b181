#include "platform/program_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "base/app_error.hpp"
#include "base/fd.hpp"

namespace ozt::platform {
namespace {

std::string os_text(int error) {
  return base::os_error_text(std::error_code(error, std::generic_category()));
}

} // namespace

const std::filesystem::path &installed_program_path() {
  // Resolved: a link to the program stays a link, now to the new one.
  static const std::filesystem::path path = [] {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec);
  }();
  return path;
}

std::expected<void, std::string> replace_file(const std::filesystem::path &target,
                                              std::string_view data) {
  auto partial = target;
  partial.replace_extension("partial");
  struct stat st {};
  const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0755;

  // A leftover of an earlier attempt, or anything planted there, goes first: O_EXCL then
  // guarantees the bytes land in a file of our own making.
  ::unlink(partial.c_str());
  const int fd =
      ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return std::unexpected("could not create " + partial.string() + ": " + os_text(errno));
  const auto abandon = [&](const std::string &what, int error) {
    ::close(fd);
    ::unlink(partial.c_str());
    return std::unexpected(what + " " + partial.string() + ": " + os_text(error));
  };
  if (auto written = base::write_all(fd, data); !written)
    return abandon("could not write", written.error().value());
  if (::fchmod(fd, mode) != 0)
    return abandon("could not set the permissions of", errno);
  if (::fsync(fd) != 0)
    return abandon("could not flush", errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(partial.c_str());
    return std::unexpected("could not close " + partial.string() + ": " + os_text(error));
  }
  // Atomic: a crash leaves the old program or the new one, never half of either.
  if (::rename(partial.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(partial.c_str());
    return std::unexpected("could not replace " + target.string() + ": " + os_text(error));
  }
  if (const int dir = ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dir >= 0) {
    ::fsync(dir); // makes the rename itself durable; a failure here changes nothing installed
    ::close(dir);
  }
  return {};
}

} // namespace ozt::platform
