#include "base/session_dir.hpp"

#include <algorithm>
#include <cstdlib>
#include <mutex>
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

std::mutex g_files_mu;
std::uint64_t g_generation = 0; // guarded by g_files_mu
std::uint64_t g_held = 0;       // guarded by g_files_mu: bytes kept or reserved in g_generation

} // namespace

void remove_session_temp_dir() {
  // Under the lock: no fetch creates or keeps a file between the count's reset and the removal.
  std::lock_guard lock(g_files_mu);
  ++g_generation;
  g_held = 0;
  remove_what_can_be_removed(session_temp_dir());
}

std::uint64_t SessionFiles::generation() {
  std::lock_guard lock(g_files_mu);
  return g_generation;
}

SessionFiles::Reserved SessionFiles::reserve(std::uint64_t generation, std::uint64_t bytes,
                                             std::uint64_t limit) {
  std::lock_guard lock(g_files_mu);
  if (generation != g_generation)
    return Reserved::Ended;
  if (bytes > limit - std::min(limit, g_held))
    return Reserved::Full;
  g_held += bytes;
  return Reserved::Ok;
}

void SessionFiles::release(std::uint64_t generation, std::uint64_t bytes) {
  std::lock_guard lock(g_files_mu);
  if (generation == g_generation)
    g_held -= std::min(g_held, bytes);
}

bool SessionFiles::while_current(std::uint64_t generation, const std::function<void()> &step) {
  std::lock_guard lock(g_files_mu);
  if (generation != g_generation)
    return false;
  step();
  return true;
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

} // namespace ozt::base
