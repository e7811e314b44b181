#include "drive/add.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "drive/access.hpp"
#include "drive/fingerprint.hpp"
#include "drive/path_text.hpp"
#include "drive/posix_file.hpp"
#include "drive/regular_file.hpp"
#include "drive/scope.hpp"

namespace ozt::drive {
namespace {

namespace fs = std::filesystem;
using base::AppError;

[[nodiscard]] std::expected<std::string, std::error_code> real_path_of(const fs::path &p) {
  char buffer[PATH_MAX];
  if (::realpath(p.c_str(), buffer) == nullptr)
    return std::unexpected(last_error());
  return std::string(buffer);
}

// Extended attributes travel with the bytes where the volume keeps them; one that cannot be set
// (another namespace, no support) is left behind.
void copy_xattrs(int from, int to) {
  const ssize_t size = ::flistxattr(from, nullptr, 0);
  if (size <= 0)
    return;
  std::vector<char> names(static_cast<std::size_t>(size));
  const ssize_t got = ::flistxattr(from, names.data(), names.size());
  if (got <= 0)
    return;
  for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
    const char *name = names.data() + at;
    at += std::char_traits<char>::length(name) + 1;
    const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
    if (length < 0)
      continue;
    std::vector<char> value(static_cast<std::size_t>(length));
    if (::fgetxattr(from, name, value.data(), value.size()) == length)
      ::fsetxattr(to, name, value.data(), value.size(), 0);
  }
}

// The bytes of `from` into the empty `to`: a clone where the volume shares blocks, else the
// kernel's copy, else plain reads and writes.
[[nodiscard]] std::expected<void, std::error_code> copy_contents(int from, int to) {
  if (::ioctl(to, FICLONE, from) == 0)
    return {};
  while (true) {
    const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
    if (n == 0)
      return {};
    if (n > 0)
      continue;
    if (errno == EINTR)
      continue;
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
      break;
    return std::unexpected(last_error());
  }
  std::vector<char> buffer(1 << 20);
  while (true) {
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return std::unexpected(last_error());
    if (n == 0)
      return {};
    if (auto written = base::write_all(to, {buffer.data(), static_cast<std::size_t>(n)}); !written)
      return std::unexpected(written.error());
  }
}

// The candidate "<stem> (<number>)<suffix>", with the stem shortened (never inside a character)
// where the whole would pass the longest name a folder can hold; a name already at that length
// must still find a free numbered one.
std::string numbered_name(std::string_view stem, std::uint64_t number, std::string_view suffix) {
  const std::string marker = " (" + std::to_string(number) + ")";
  std::string name;
  if (stem.size() + marker.size() + suffix.size() > NAME_MAX) {
    std::size_t keep = NAME_MAX - std::min<std::size_t>(NAME_MAX, marker.size() + suffix.size());
    while (keep > 0 && keep < stem.size() &&
           (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80)
      --keep;
    stem = stem.substr(0, keep);
  }
  name.append(stem).append(marker).append(suffix);
  if (name.size() > NAME_MAX) // an extension too long to keep whole: its end goes
    name.resize(NAME_MAX);
  return name;
}

struct Placed {
  std::string path;
  Fd file; // the copy, open for reading back
};

// Copies the open file to the first free candidate name in `folder`. A destination is only ever
// created where nothing stands, so a name taken meanwhile (another add running) moves on to the
// next number. Answers the destination's path and the copy, still open.
[[nodiscard]] std::expected<Placed, AppError>
copy_to_free_name(const Fd &from, const std::string &folder, std::string_view name) {
  struct stat st;
  if (::fstat(from.fd, &st) != 0)
    return std::unexpected(AppError::from_display("drive", last_error()));
  const std::string stem = stem_of(name).empty() ? "file" : std::string(stem_of(name));
  const auto extension = extension_of(name);
  const std::string suffix = extension ? "." + std::string(*extension) : "";
  const std::string base = folder.ends_with('/') ? folder : folder + "/";
  for (std::uint64_t number = 1;; ++number) {
    const std::string candidate =
        base + (number == 1 ? std::string(name) : numbered_name(stem, number, suffix));
    // O_EXCL also refuses a link standing there, even one that points nowhere.
    Fd to{::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 st.st_mode & 0777)};
    if (to.fd < 0) {
      if (errno == EEXIST)
        continue;
      return std::unexpected(AppError::from_display("drive", last_error()));
    }
    auto copied = copy_contents(from.fd, to.fd);
    if (copied && ::fchmod(to.fd, st.st_mode & 0777) != 0)
      copied = std::unexpected(last_error());
    if (!copied) {
      // The name was free and the file is ours: a half copy must not pass for the document.
      ::unlink(candidate.c_str());
      return std::unexpected(AppError::from_display("drive", copied.error()));
    }
    copy_xattrs(from.fd, to.fd);
    return Placed{candidate, std::move(to)};
  }
}

// The components of `path` after those of `root`, when `root`'s are a prefix of them.
[[nodiscard]] std::optional<std::vector<Component>> below(const std::string &root,
                                                          const std::string &path) {
  const auto outer = components_of(root);
  auto inner = components_of(path);
  if (inner.size() < outer.size())
    return std::nullopt;
  for (std::size_t i = 0; i < outer.size(); ++i)
    if (outer[i].kind != inner[i].kind || outer[i].name != inner[i].name)
      return std::nullopt;
  inner.erase(inner.begin(), inner.begin() + static_cast<std::ptrdiff_t>(outer.size()));
  return inner;
}

} // namespace

Json AddedFile::to_json() const {
  Json out = Json::object();
  out["relativePath"] = relative_path;
  out["filename"] = filename;
  out["size"] = size;
  out["sha256"] = sha256;
  out["inPlace"] = in_place;
  return out;
}

std::expected<AddedFile, AppError> place_file_in_folder(const fs::path &root,
                                                        const std::string &subfolder,
                                                        const fs::path &file, const Scope *scope) {
  const auto real_root = real_path_of(root);
  if (!real_root)
    return std::unexpected(AppError::make(0, "offline", "The case folder isn't reachable."));
  // Everything below works on the file opened here, never on its path again: a link swapped in
  // after the checks cannot bring another file in.
  auto source = open_regular_file(file);
  if (!source) {
    if (source.error() == std::errc::is_a_directory || source.error() == not_a_regular_file())
      return std::unexpected(AppError::make(0, "file", "That isn't a file."));
    return std::unexpected(AppError::from_display("file", source.error()));
  }
  const auto real_file = opened_path(source->fd);
  if (!real_file)
    return std::unexpected(AppError::make(0, "file", "That isn't a file."));
  if (scope && !scope->is_allowed(*real_file))
    return std::unexpected(not_chosen());
  const std::string_view name = last_name(*real_file);

  AddedFile added;
  std::string final_path;
  Fd final_file{-1};
  if (below(*real_root, *real_file)) {
    final_path = *real_file;
    final_file = std::move(*source);
    added.in_place = true;
  } else {
    const auto folder = resolve_in_case_folder(*real_root, subfolder);
    if (!folder)
      return std::unexpected(folder.error());
    std::error_code ec;
    fs::create_directories(*folder, ec);
    if (ec)
      return std::unexpected(AppError::from_display("drive", ec));
    auto copied = copy_to_free_name(*source, folder->native(), name);
    if (!copied)
      return std::unexpected(copied.error());
    final_path = std::move(copied->path);
    final_file = std::move(copied->file);
  }

  struct stat st;
  if (::fstat(final_file.fd, &st) != 0)
    return std::unexpected(AppError::from_display("file", last_error()));
  added.size = static_cast<std::uint64_t>(st.st_size);
  auto hex = fd_fingerprint(final_file.fd);
  if (!hex)
    return std::unexpected(AppError::from_display("file", hex.error()));
  added.sha256 = std::move(*hex);

  if (!below(*real_root, final_path))
    return std::unexpected(bad_path());
  Components parts(final_path);
  for (std::size_t i = components_of(*real_root).size(); i > 0; --i)
    (void)parts.next(); // the root's own components: below() has shown they are all there
  while (const auto piece = component_to_string(parts))
    added.relative_path += (added.relative_path.empty() ? "" : "/") + *piece;
  Components last(last_name(final_path));
  added.filename = component_to_string(last).value_or("");
  return added;
}

} // namespace ozt::drive
