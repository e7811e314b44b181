#include "server/fetched_file.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "base/session_dir.hpp"
#include "support/random_text.hpp"

namespace ozt::server {
namespace {

namespace fs = std::filesystem;

// Bytes written so far by the fetches still under way, in every thread: the directory's budget
// holds for fetches that run side by side, not for each alone.
std::atomic<std::uint64_t> g_writing{0};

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

// The sizes of the files in the directory (it holds nothing else).
std::uint64_t bytes_in(const fs::path &dir) {
  std::uint64_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
      total += static_cast<std::uint64_t>(st.st_size);
  }
  return total;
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

FetchedFile::FetchedFile(base::FetchedFileBudget budget, std::string extension)
    : budget_(budget), extension_(std::move(extension)) {}

FetchedFile::~FetchedFile() {
  settle();
  if (!kept_ && file_) {
    file_.reset();
    ::unlink(path_.c_str());
  }
}

void FetchedFile::settle() {
  g_writing -= written_;
  written_ = 0;
}

bool FetchedFile::refuse(AppError why) {
  failure_ = std::move(why);
  return false;
}

bool FetchedFile::create() {
  const auto dir = session_dir();
  if (!dir)
    return refuse(dir.error());
  // Files of fetches under way are on disk and in g_writing: count them once.
  others_ = bytes_in(*dir);
  others_ -= std::min(others_, g_writing.load());
  path_ = *dir / (support::random_token(12) + "." + extension_);
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return refuse(cache_error(errno));
  file_.emplace(fd);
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
  written_ += piece.size();
  const auto writing = g_writing += piece.size();
  if (others_ + writing > budget_.session_bytes)
    return refuse(AppError::with_message(
        0, "cache",
        "Files shown this session already take " + size_text(budget_.session_bytes) +
            ". Sign out or restart Brivel OZT to free the space."));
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
    ::unlink(path_.c_str());
    return std::unexpected(cache_error(errno));
  }
  kept_ = true;
  settle(); // on disk now, where the next fetch counts it
  return path_;
}

} // namespace ozt::server
