#include "app/session_dir.hpp"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace ozt::app {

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

void remove_session_temp_dir() {
  // remove_all does not follow links: a link at the path or inside it is removed as a link.
  std::error_code ec;
  fs::remove_all(session_temp_dir(), ec);
}

bool ensure_session_temp_dir() {
  const auto dir = session_temp_dir();
  if (::mkdir(dir.c_str(), 0700) == 0)
    return true;
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0)
    return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

} // namespace ozt::app
