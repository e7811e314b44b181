#include "platform/program_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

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

std::expected<ReplacementFile, std::string>
ReplacementFile::create(const std::filesystem::path &target) {
  auto partial = target;
  partial.replace_extension("partial");
  // A leftover of an earlier attempt, or anything planted there, goes first: O_EXCL then
  // guarantees the bytes land in a file of our own making.
  ::unlink(partial.c_str());
  const int fd =
      ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return std::unexpected("could not create " + partial.string() + ": " + os_text(errno));
  return ReplacementFile(target, std::move(partial), fd);
}

ReplacementFile::ReplacementFile(ReplacementFile &&other) noexcept
    : target_(std::move(other.target_)), partial_(std::move(other.partial_)),
      fd_(std::exchange(other.fd_, -1)) {}

ReplacementFile::~ReplacementFile() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(partial_.c_str());
  }
}

std::unexpected<std::string> ReplacementFile::abandon(const std::string &what, int error) {
  if (fd_ >= 0)
    ::close(std::exchange(fd_, -1));
  ::unlink(partial_.c_str());
  return std::unexpected(what + " " + partial_.string() + ": " + os_text(error));
}

std::expected<void, std::string> ReplacementFile::write(std::string_view piece) {
  if (fd_ < 0)
    return std::unexpected("could not write " + partial_.string() + ": it is closed");
  if (auto written = base::write_all(fd_, piece); !written)
    return abandon("could not write", written.error().value());
  return {};
}

std::expected<void, std::string> ReplacementFile::commit() {
  if (fd_ < 0)
    return std::unexpected("could not write " + partial_.string() + ": it is closed");
  struct stat st {};
  const mode_t mode = ::stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0755;
  if (::fchmod(fd_, mode) != 0)
    return abandon("could not set the permissions of", errno);
  if (::fsync(fd_) != 0)
    return abandon("could not flush", errno);
  if (::close(std::exchange(fd_, -1)) != 0)
    return abandon("could not close", errno);
  // Atomic: a crash leaves the old program or the new one, never half of either.
  if (::rename(partial_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    ::unlink(partial_.c_str());
    return std::unexpected("could not replace " + target_.string() + ": " + os_text(error));
  }
  if (const int dir = ::open(target_.parent_path().empty() ? "." : target_.parent_path().c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dir >= 0) {
    ::fsync(dir); // makes the rename itself durable; a failure here changes nothing installed
    ::close(dir);
  }
  return {};
}

} // namespace ozt::platform
