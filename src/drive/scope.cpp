#include "drive/scope.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "drive/path_text.hpp"

namespace ozt::drive {
namespace {

// How many links in a row are followed before the path counts as a loop.
constexpr int kMaxLinkHops = 40;

std::string join(const std::string &base, std::string_view name) {
  return base.ends_with('/') ? base + std::string(name) : base + "/" + std::string(name);
}

enum class Resolved { Ok, Missing, Failed };

Resolved real_path(const std::string &path, std::string &out) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) != nullptr) {
    out = buffer;
    return Resolved::Ok;
  }
  // A name too long to exist is as missing as one that does not: what opens it says why.
  return errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG ? Resolved::Missing
                                                                      : Resolved::Failed;
}

std::vector<std::string> recursive_patterns(const std::string &dir, bool recursive) {
  const std::string base = escape_wildcards(dir);
  return {base, join(base, recursive ? "**" : "*")};
}

} // namespace

std::optional<std::string> scope_form(const std::string &text) {
  std::string path = rebuilt_path(text);
  if (path.empty() || path[0] != '/')
    return std::nullopt;

  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      break;
    if (hops == kMaxLinkHops)
      return std::nullopt;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size())
      return std::nullopt;
    target.resize(static_cast<std::size_t>(n));
    // A relative target is relative to the link's folder, not to our working
    // directory.
    path = rebuilt_path(target.starts_with('/') ? target : join(parent_text(path), target));
  }

  std::string real;
  switch (real_path(path, real)) {
  case Resolved::Ok:
    return real;
  case Resolved::Failed:
    return std::nullopt;
  case Resolved::Missing:
    break;
  }
  // Not there (yet): resolve the deepest ancestor that exists, keep the rest as
  // written.
  const auto parts = components_of(path);
  for (std::size_t keep = parts.size() - 1; keep >= 1; --keep) {
    std::string head = "/";
    for (std::size_t i = 1; i < keep; ++i)
      head = join(head, parts[i].name);
    const Resolved r = real_path(head, real);
    if (r == Resolved::Failed)
      return std::nullopt;
    if (r == Resolved::Missing)
      continue;
    for (std::size_t i = keep; i < parts.size(); ++i) {
      if (parts[i].kind == Component::Kind::Parent)
        return std::nullopt; // the kernel may not see ".." below a missing
                             // folder the way text does
      real = join(real, parts[i].name);
    }
    return real;
  }
  return std::nullopt;
}

void Scope::Set::add(std::string pattern) {
  std::lock_guard lock(mu);
  if (!texts.insert(pattern).second)
    return;
  patterns.emplace_back(pattern);
}

bool Scope::Set::any_matches(const std::string &path) const {
  std::lock_guard lock(mu);
  for (const auto &p : patterns)
    if (p.matches(path))
      return true;
  return false;
}

void Scope::allow_pattern(std::string pattern) { allowed_.add(std::move(pattern)); }

void Scope::deny_pattern(std::string pattern) { denied_.add(std::move(pattern)); }

void Scope::allow_directory(const std::filesystem::path &dir, bool recursive) {
  const std::string text = rebuilt_path(dir.native());
  for (auto &p : recursive_patterns(text, recursive))
    allowed_.add(std::move(p));
  if (const auto real = scope_form(text); real && *real != text)
    for (auto &p : recursive_patterns(*real, recursive))
      allowed_.add(std::move(p));
}

void Scope::allow_file(const std::filesystem::path &file) {
  const std::string text = rebuilt_path(file.native());
  allowed_.add(escape_wildcards(text));
  if (const auto real = scope_form(text); real && *real != text)
    allowed_.add(escape_wildcards(*real));
}

bool Scope::is_allowed(const std::filesystem::path &path) const {
  const auto form = scope_form(path.native());
  if (!form)
    return false;
  if (denied_.any_matches(*form))
    return false;
  return allowed_.any_matches(*form);
}

} // namespace ozt::drive
