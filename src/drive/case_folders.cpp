/*
 * Remembers the accepted case folders as a JSON array of path strings in the application data
 * directory. `drive_allow` first checks the root against the scope and the disk, and only these
 * two checks can make it answer an error. It then loads the list, appends the root when it is new,
 * writes the whole list to a sibling file and renames that over the old one. Saving is best
 * effort: a failure there still answers null.
 */
#include "drive/case_folders.hpp"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "base/fd.hpp"
#include "drive/access.hpp"
#include "drive/commands.hpp"
#include "support/bounded_json.hpp"

namespace ozt::drive {
namespace {

namespace fs = std::filesystem;

void append_json_string(std::string &out, const std::string &text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : text) {
    // Where plain char is signed, a UTF-8 byte such as 0xC3 would be negative, pass the `< 0x20`
    // test below and be escaped as a control character.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (c < 0x20) {
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
      } else {
        out += ch;
      }
    }
  }
  out += '"';
}

// Writes the bytes to a new or truncated file and pushes them to the disk before the caller's
// rename makes them the list.
[[nodiscard]] bool write_synced(const fs::path &path, const std::string &bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  if (!base::write_all(fd, bytes)) {
    ::close(fd);
    return false;
  }
  const bool synced = ::fsync(fd) == 0;
  // `close` stands first so that it runs even when the sync failed; after `&&` the descriptor
  // would leak.
  return ::close(fd) == 0 && synced;
}

} // namespace

std::optional<fs::path> case_folders_path(base::Shell &shell) {
  const fs::path dir = shell.app_data_dir();
  if (dir.empty())
    return std::nullopt;
  return dir / "case-folders.json";
}

std::vector<std::string> load_case_folders(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return {};
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (in.bad())
    return {};
  // The reader skips a byte-order mark; JSON text does not allow one.
  if (bytes.starts_with("\xEF\xBB\xBF"))
    return {};
  const auto parsed = support::parse_bounded_json(bytes);
  if (!parsed || !parsed->is_array())
    return {};
  std::vector<std::string> roots;
  roots.reserve(parsed->size());
  for (const auto &entry : *parsed) {
    if (!entry.is_string())
      return {};
    roots.push_back(entry.get<std::string>());
  }
  return roots;
}

std::string case_folders_text(const std::vector<std::string> &roots) {
  std::string out = "[\n";
  for (std::size_t i = 0; i < roots.size(); ++i) {
    out += "  ";
    append_json_string(out, roots[i]);
    // Adding to `i` rather than subtracting from the size; an empty list skips the loop and gives
    // "[", a line break and "]".
    out += i + 1 < roots.size() ? ",\n" : "\n";
  }
  out += "]";
  return out;
}

base::CommandResult drive_allow(base::Shell &shell, const Scope &scope, const std::string &root) {
  if (auto allowed = ensure_allowed(scope, root); !allowed)
    return std::unexpected(allowed.error());
  std::error_code ec;
  if (!fs::is_directory(root, ec))
    return std::unexpected(base::AppError::make(0, "offline", "The case folder isn't reachable."));
  const auto file = case_folders_path(shell);
  if (!file)
    return nullptr;
  auto roots = load_case_folders(*file);
  // Compared byte for byte, so "/a" and "/a/" count as two roots.
  for (const auto &saved : roots)
    if (saved == root)
      return nullptr;
  roots.push_back(root);
  fs::create_directories(file->parent_path(), ec);
  if (ec)
    return nullptr;
  // A sibling in the same folder, "case-folders.partial", because a rename replaces in one step
  // only within one file system.
  const fs::path partial = fs::path(*file).replace_extension("partial");
  if (!write_synced(partial, case_folders_text(roots)))
    return nullptr;
  fs::rename(partial, *file, ec); // one step: a reader sees the old list or the new, never half
  return nullptr;
}

} // namespace ozt::drive
