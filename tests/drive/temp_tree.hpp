#pragma once

#include "support/test_files.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ozt::testing {

// A private folder under the system temporary directory for one test, removed
// afterwards. `path()` is canonical, so tests can compare against resolved
// paths.
class TempTree {
public:
  TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ozt-drive-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      std::abort();
    root_ = std::filesystem::canonical(pattern);
  }
  ~TempTree() {
    std::error_code ec;
    // Tests may leave folders read-only; give them back before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }
  TempTree(const TempTree &) = delete;
  TempTree &operator=(const TempTree &) = delete;

  const std::filesystem::path &path() const { return root_; }
  std::filesystem::path operator/(const std::string &rel) const { return root_ / rel; }

  // Writes `bytes` to `rel`, creating its folders.
  std::filesystem::path write(const std::string &rel, const std::string &bytes = {}) const {
    const auto p = root_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::filesystem::path mkdir(const std::string &rel) const {
    const auto p = root_ / rel;
    std::filesystem::create_directories(p);
    return p;
  }
  // A symbolic link at `rel` whose stored target is `target` exactly as given.
  std::filesystem::path link(const std::string &rel, const std::string &target) const {
    const auto p = root_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::filesystem::create_symlink(target, p);
    return p;
  }

private:
  std::filesystem::path root_;
};

// A file at the bottom of folders with 200-byte names, deeper below `root` than the system's limit
// on a path; made and removed through folder descriptors, since no path reaches that far.
class DeepFile {
public:
  DeepFile(const std::filesystem::path &root, const std::string &name, const std::string &bytes)
      : name_(name) {
    folders_.push_back(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (int i = 0; i < 24; ++i) {
      const std::string folder(200, static_cast<char>('a' + i));
      ::mkdirat(folders_.back(), folder.c_str(), 0755);
      folders_.push_back(::openat(folders_.back(), folder.c_str(), O_PATH | O_DIRECTORY));
      relative_ += folder + "/";
    }
    const int fd = ::openat(folders_.back(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
    ::close(fd);
    relative_ += name;
  }
  ~DeepFile() {
    ::unlinkat(folders_.back(), name_.c_str(), 0);
    for (std::size_t i = folders_.size() - 1; i > 0; --i) {
      ::close(folders_[i]);
      const std::string folder(200, static_cast<char>('a' + i - 1));
      ::unlinkat(folders_[i - 1], folder.c_str(), AT_REMOVEDIR);
    }
    ::close(folders_[0]);
  }
  DeepFile(const DeepFile &) = delete;
  DeepFile &operator=(const DeepFile &) = delete;

  // The file's path below the root.
  const std::string &relative() const { return relative_; }

private:
  std::string name_, relative_;
  std::vector<int> folders_; // the root's descriptor, then each folder's
};

} // namespace ozt::testing
