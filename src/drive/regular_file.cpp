#include "drive/regular_file.hpp"

#include <array>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/fd.hpp"
#include "drive/access.hpp"
#include "drive/scope.hpp"
#include "support/random_text.hpp"

namespace ozt::drive {
namespace {

class FileKindCategory : public std::error_category {
public:
  const char *name() const noexcept override { return "file kind"; }
  std::string message(int) const override { return "That isn't a file."; }
};

// Turns a bare reference into a descriptor for I/O on the very same file, once it is known to
// be a regular one.
[[nodiscard]] std::expected<Fd, std::error_code> reopen_regular(const Fd &bare, int access) {
  struct stat st;
  if (::fstat(bare.fd, &st) != 0)
    return std::unexpected(last_error());
  if (S_ISDIR(st.st_mode))
    return std::unexpected(std::make_error_code(std::errc::is_a_directory));
  if (S_ISLNK(st.st_mode)) // reached only where a link may not be followed: as O_NOFOLLOW says
    return std::unexpected(std::make_error_code(std::errc::too_many_symbolic_link_levels));
  if (!S_ISREG(st.st_mode))
    return std::unexpected(not_a_regular_file());
  Fd file{::open(descriptor_path(bare.fd).c_str(), access | O_CLOEXEC)};
  if (file.fd < 0)
    return std::unexpected(last_error());
  return file;
}

// How often a name that changes between a look and a create is looked at again.
constexpr int kCreateTries = 8;

} // namespace

std::string descriptor_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::error_code not_a_regular_file() {
  static const FileKindCategory category;
  return {1, category};
}

std::expected<Fd, std::error_code> open_regular_file(const std::filesystem::path &path) {
  const Fd bare{::open(path.c_str(), O_PATH | O_CLOEXEC)};
  if (bare.fd < 0)
    return std::unexpected(last_error());
  return reopen_regular(bare, O_RDONLY);
}

std::expected<Fd, std::error_code> open_regular_for_writing(int dir, const std::string &name,
                                                            bool follow, int mode) {
  for (int tries = 0; tries < kCreateTries; ++tries) {
    const Fd bare{::openat(dir, name.c_str(), O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW))};
    if (bare.fd >= 0)
      return reopen_regular(bare, O_WRONLY);
    if (errno != ENOENT)
      return std::unexpected(last_error());
    // O_EXCL refuses whatever appeared meanwhile, a link too: then it is looked at again.
    Fd made{
        ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode)};
    if (made.fd >= 0)
      return made;
    if (errno != EEXIST)
      return std::unexpected(last_error());
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

std::expected<void, std::error_code> replace_contents(int fd, std::string_view bytes) {
  if (::ftruncate(fd, 0) != 0)
    return std::unexpected(last_error());
  return base::write_all(fd, bytes);
}

std::optional<std::string> opened_path(int fd) {
  std::array<char, 4096> target{};
  const ssize_t n = ::readlink(descriptor_path(fd).c_str(), target.data(), target.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
    return std::nullopt;
  return std::string(target.data(), static_cast<std::size_t>(n));
}

std::expected<Fd, base::AppError>
open_chosen_file(const Scope &scope, const std::filesystem::path &path, std::string_view code) {
  auto file = open_regular_file(path);
  if (!file && (file.error() == std::errc::is_a_directory || file.error() == not_a_regular_file()))
    return std::unexpected(base::AppError::make(0, code, "That isn't a file."));
  if (!file)
    return std::unexpected(base::AppError::from_display(code, file.error()));
  const auto where = opened_path(file->fd);
  if (!where || !scope.is_allowed(*where))
    return std::unexpected(not_chosen());
  return std::move(*file);
}

std::expected<Fd, base::AppError> open_chosen_destination(const Scope &scope,
                                                          const std::filesystem::path &path,
                                                          std::string_view code) {
  const auto fail = [&](std::error_code error) {
    return std::unexpected(base::AppError::from_display(code, error));
  };
  // Split by text: a path ending in "/", "." or ".." names a folder, never a file to write.
  const std::string &text = path.native();
  const auto slash = text.rfind('/');
  const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  if (slash == std::string::npos || name.empty() || name == "." || name == "..")
    return fail(std::make_error_code(std::errc::is_a_directory));
  const Fd dir{::open(text.substr(0, slash + 1).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0)
    return fail(last_error());
  // The folder actually reached must hold the name the scope admits before anything is made
  // in it; a file that already stands there is checked once it is open.
  const auto folder = opened_path(dir.fd);
  if (!folder || !scope.is_allowed(*folder == "/" ? "/" + name : *folder + "/" + name))
    return std::unexpected(not_chosen());
  auto file = open_regular_for_writing(dir.fd, name, true, 0666);
  if (!file)
    return fail(file.error());
  const auto where = opened_path(file->fd);
  if (!where || !scope.is_allowed(*where))
    return std::unexpected(not_chosen());
  return std::move(*file);
}

std::expected<SiblingFile, base::AppError>
SiblingFile::open(const Scope &scope, const std::filesystem::path &dest, std::string_view code) {
  const auto fail = [&](std::error_code error) {
    return std::unexpected(base::AppError::from_display(code, error));
  };
  const std::string &text = dest.native();
  const auto slash = text.rfind('/');
  const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  if (slash == std::string::npos || name.empty() || name == "." || name == "..")
    return fail(std::make_error_code(std::errc::is_a_directory));
  Fd dir{::open(text.substr(0, slash + 1).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0)
    return fail(last_error());
  const auto folder = opened_path(dir.fd);
  if (!folder || !scope.is_allowed(*folder == "/" ? "/" + name : *folder + "/" + name))
    return std::unexpected(not_chosen());
  // Only a regular file may be replaced; a link at the name is replaced, never followed.
  struct stat st {};
  if (::fstatat(dir.fd, name.c_str(), &st, 0) == 0 && !S_ISREG(st.st_mode))
    return std::unexpected(base::AppError::make(0, code, "That isn't a file."));
  // Hidden, and unique so that two downloads to one folder never meet; a long name is left out
  // so the sibling's stays within the file system's limit.
  const std::string stem = name.size() <= 100 ? name + "." : std::string();
  for (int tries = 0; tries < kCreateTries; ++tries) {
    std::string sibling = "." + stem + support::random_token(6) + ".partial";
    Fd file{::openat(dir.fd, sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0666)};
    if (file.fd >= 0)
      return SiblingFile(std::move(dir), std::move(file), name, std::move(sibling),
                         std::string(code));
    if (errno != EEXIST)
      return fail(last_error());
  }
  return fail(std::make_error_code(std::errc::file_exists));
}

SiblingFile::SiblingFile(SiblingFile &&other) noexcept
    : dir_(std::move(other.dir_)), file_(std::move(other.file_)), name_(std::move(other.name_)),
      sibling_(std::move(other.sibling_)), code_(std::move(other.code_)), done_(other.done_) {
  other.done_ = true;
}

SiblingFile::~SiblingFile() {
  if (!done_ && dir_.fd >= 0)
    ::unlinkat(dir_.fd, sibling_.c_str(), 0);
}

std::expected<void, base::AppError> SiblingFile::commit() {
  const auto fail = [&] {
    return std::unexpected(base::AppError::from_display(code_, last_error()));
  };
  struct stat st {};
  if (::fstatat(dir_.fd, name_.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode) &&
      ::fchmod(file_.fd, st.st_mode & 07777) != 0)
    return fail();
  if (::fsync(file_.fd) != 0)
    return fail();
  if (::renameat(dir_.fd, sibling_.c_str(), dir_.fd, name_.c_str()) != 0)
    return fail();
  done_ = true;
  return {};
}

} // namespace ozt::drive
