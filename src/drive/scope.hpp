#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "drive/wildcard.hpp"

namespace ozt::drive {

// The process's file-access scope: allowed and denied wildcard patterns, added
// to by dialogs, drops and the start-up re-allowance of saved case folders;
// nothing is ever removed. Thread-safe: each set sits under its own lock, and
// no lock is held across a file-system call.
class Scope {
public:
  // Admits a wildcard pattern as it stands (e.g. "/tmp/brivel-ozt-*/**").
  void allow_pattern(std::string pattern);
  // Refuses whatever the pattern matches, whatever the allowed set says.
  void deny_pattern(std::string pattern);
  // Admits a folder and, when `recursive`, everything below it (else its direct
  // entries). The folder's canonical form is admitted too, so that links on the
  // way to it do not hide it.
  void allow_directory(const std::filesystem::path &dir, bool recursive);
  // Admits one file alone (it need not exist yet), by its text and its
  // canonical form.
  void allow_file(const std::filesystem::path &file);
  // Whether the absolute path, after the link, canonical and rebuild steps,
  // matches no denied pattern and some allowed pattern. Touches the disk
  // (lstat, readlink, realpath) before any lock.
  bool is_allowed(const std::filesystem::path &path) const;

private:
  struct Set {
    mutable std::mutex mu;
    std::vector<Wildcard> patterns;        // guarded by mu
    std::unordered_set<std::string> texts; // guarded by mu
    void add(std::string pattern);
    bool any_matches(const std::string &path) const;
  };

  Set allowed_;
  Set denied_;
};

// The form of an absolute path that the scope matches: a link standing at the
// path replaced by its target (again while the target is a link), then every
// link on the way resolved with "." and ".." removed. For a path that does not
// exist yet, its deepest existing ancestor is resolved and the rest kept by
// text. Nothing when a link cannot be read, the resolution fails, or a ".." is
// left in the part that does not exist.
[[nodiscard]] std::optional<std::string> scope_form(const std::string &path);

} // namespace ozt::drive
