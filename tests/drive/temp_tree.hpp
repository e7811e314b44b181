#pragma once

#include "support/test_files.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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

} // namespace ozt::testing
