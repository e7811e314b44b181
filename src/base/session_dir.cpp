#include "base/session_dir.hpp"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace ozt::base {

namespace fs = std::filesystem;

fs::path system_temp_dir() {
  if (const char *tmp = std::getenv("TMPDIR"); tmp && *tmp)
    return fs::path(tmp);
  std::error_code ec;
  auto dir = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : dir;
}

fs::path session_temp_dir() {
  return system_temp_dir() / ("brivel-ozt-" + std::to_string(::getpid()));
}

namespace {

// Removes what it can below and at `path`, going on past every failure: one file that cannot be
// removed must not leave the fetched files beside it behind. Links are removed, never followed.
void remove_what_can_be_removed(const fs::path &path) {
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() == fs::file_type::directory) {
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
      remove_what_can_be_removed(it->path());
  }
  fs::remove(path, ec);
}

} // namespace

void remove_session_temp_dir() { remove_what_can_be_removed(session_temp_dir()); }

bool ensure_session_temp_dir() {
  const auto dir = session_temp_dir();
  if (::mkdir(dir.c_str(), 0700) == 0)
    return true;
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0)
    return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

} // namespace ozt::base
