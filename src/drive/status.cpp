#include "drive/status.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "drive/posix_file.hpp"

namespace ozt::drive {
namespace {

constexpr const char *kWriteCheck = ".brivel-ozt-write-check";

// Whether a file can be created directly in the folder. The check file never outlives the call.
[[nodiscard]] bool write_check(const std::string &root) {
  const std::string path = root + "/" + kWriteCheck;
  // No link is followed (a planted one must not truncate a file elsewhere) and a FIFO standing
  // there cannot block the walk.
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  const bool created = fd >= 0;
  if (created)
    ::close(fd);
  ::unlink(path.c_str());
  return created;
}

} // namespace

Json DriveStatus::to_json() const {
  Json out = Json::object();
  out["online"] = online;
  out["writable"] = writable;
  out["files"] = files;
  out["bytes"] = bytes;
  return out;
}

DriveStatus measure_case_folder(const std::filesystem::path &root) {
  DriveStatus status;
  struct stat st;
  if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return status;
  status.online = true;
  status.writable = write_check(root.native());

  std::vector<std::string> stack{root.native()};
  while (!stack.empty()) {
    const std::string dir = std::move(stack.back());
    stack.pop_back();
    // Deep trees pass the system's limit on a path: each folder is opened piece by piece.
    auto opened = open_any_length(dir, O_RDONLY | O_DIRECTORY);
    if (!opened)
      continue;
    DIR *listing = ::fdopendir(opened->fd);
    if (listing == nullptr)
      continue;
    opened->fd = -1; // the listing owns the descriptor now
    const int dir_fd = ::dirfd(listing);
    while (const dirent *entry = ::readdir(listing)) {
      const char *name = entry->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
        continue;
      if (::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        continue;
      if (S_ISDIR(st.st_mode)) {
        // A hidden folder is left out with everything in it; hidden files still count.
        if (name[0] != '.')
          stack.push_back(dir.ends_with('/') ? dir + name : dir + "/" + name);
        continue;
      }
      ++status.files;
      status.bytes += static_cast<std::uint64_t>(st.st_size);
    }
    ::closedir(listing);
  }
  return status;
}

} // namespace ozt::drive
