#include "server/fetched_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "base/session_dir.hpp"
#include "server/tokens.hpp"
#include "support/random_text.hpp"

namespace ozt::server {
namespace {

namespace fs = std::filesystem;

[[nodiscard]] AppError cache_error(int error) {
  return AppError::with_message(
      0, "cache", base::os_error_text(std::error_code(error, std::system_category())));
}

// The session directory, created owner-only (with its parents) when missing.
[[nodiscard]] std::expected<fs::path, AppError> session_dir() {
  const auto dir = base::session_temp_dir();
  if (base::ensure_session_temp_dir())
    return dir;
  std::error_code ec;
  fs::create_directories(dir.parent_path(), ec);
  if (ec)
    return std::unexpected(AppError::with_message(0, "cache", base::os_error_text(ec)));
  if (base::ensure_session_temp_dir())
    return dir;
  // Something that is not our private directory stands there (a planted link, for one).
  return std::unexpected(cache_error(EEXIST));
}

// "1 GB", "100 MB" or "512 bytes", as the program's other size limits are written.
std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = 1u << 20, kGiB = 1u << 30;
  if (bytes >= kGiB && bytes % kGiB == 0)
    return std::to_string(bytes / kGiB) + " GB";
  if (bytes >= kMiB)
    return std::to_string(bytes / kMiB) + " MB";
  return std::to_string(bytes) + " bytes";
}

} // namespace

FetchedFile::FetchedFile(base::FetchedFileBudget budget, std::string extension,
                         std::uint64_t generation)
    : budget_(budget), extension_(std::move(extension)), generation_(generation) {}

FetchedFile::~FetchedFile() {
  if (kept_)
    return;
  base::SessionFiles::release(generation_, written_);
  if (file_) {
    file_.reset();
    ::unlink(path_.c_str());
  }
}

bool FetchedFile::refuse(AppError why) {
  failure_ = std::move(why);
  return false;
}

bool FetchedFile::create() {
  std::optional<AppError> failed;
  // Under the session files' lock: a sign-out cannot remove the directory between our check and
  // the file, and a fetch answered after it does not make the directory again.
  const bool current = base::SessionFiles::while_current(generation_, [&] {
    const auto dir = session_dir();
    if (!dir) {
      failed = dir.error();
      return;
    }
    path_ = *dir / (support::random_token(12) + "." + extension_);
    const int fd =
        ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
      failed = cache_error(errno);
    else
      file_.emplace(fd);
  });
  if (!current)
    return refuse(signed_out());
  if (failed)
    return refuse(std::move(*failed));
  return true;
}

bool FetchedFile::write(std::string_view piece) {
  if (failure_)
    return false;
  if (!file_ && !create())
    return false;
  if (written_ + piece.size() > budget_.file_bytes)
    return refuse(AppError::with_message(
        0, "too_large", "Files over " + size_text(budget_.file_bytes) + " can't be shown."));
  // Reserved before it is written, so no number of fetches at once can pass the budget.
  switch (base::SessionFiles::reserve(generation_, piece.size(), budget_.session_bytes)) {
  case base::SessionFiles::Reserved::Ended:
    return refuse(signed_out());
  case base::SessionFiles::Reserved::Full:
    return refuse(AppError::with_message(
        0, "cache",
        "Files shown this session already take " + size_text(budget_.session_bytes) +
            ". Sign out or restart Brivel OZT to free the space."));
  case base::SessionFiles::Reserved::Ok:
    break;
  }
  written_ += piece.size();
  if (auto written = base::write_all(file_->fd, piece); !written)
    return refuse(cache_error(written.error().value()));
  return true;
}

std::expected<fs::path, AppError> FetchedFile::keep() {
  if (!failure_ && !file_)
    create();
  if (failure_)
    return std::unexpected(*failure_);
  const int fd = std::exchange(file_->fd, -1);
  file_.reset();
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(path_.c_str());
    return std::unexpected(cache_error(error));
  }
  if (!base::SessionFiles::while_current(generation_, [&] { kept_ = true; })) {
    ::unlink(path_.c_str()); // its session ended while it arrived
    return std::unexpected(signed_out());
  }
  return path_;
}

} // namespace ozt::server
