#include "drive/file_commands.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drive/fingerprint.hpp"
#include "drive/path_text.hpp"
#include "drive/posix_file.hpp"
#include "drive/regular_file.hpp"
#include "support/utf8.hpp"

namespace ozt::drive {
namespace {

namespace fs = std::filesystem;
using base::AppError;

// Only a missing name counts as "not there"; every other failure is reported as it is.
bool is_not_found(std::error_code ec) { return ec == std::errc::no_such_file_or_directory; }

} // namespace

AppError missing_file() {
  return AppError::make(404, "missing", "The file isn't in the case folder any more.");
}

base::CommandResult fingerprint_answer(const fs::path &path) {
  auto hex = file_fingerprint(path);
  if (!hex)
    return std::unexpected(is_not_found(hex.error()) ? missing_file()
                                                     : AppError::from_display("file", hex.error()));
  return Json(std::move(*hex));
}

std::expected<std::optional<std::string>, AppError> read_text_or_null(const fs::path &path) {
  // A text longer than a reply can carry is refused before it is read, not after.
  auto bytes = read_whole_file(path, base::kMaxReplyBytes);
  if (!bytes) {
    if (is_not_found(bytes.error()))
      return std::optional<std::string>();
    if (bytes.error() == std::errc::file_too_large)
      return std::unexpected(base::answer_too_large());
    return std::unexpected(AppError::from_display("file", bytes.error()));
  }
  if (!support::is_valid_utf8(*bytes))
    return std::unexpected(AppError::make(0, "file", "stream did not contain valid UTF-8"));
  return std::optional<std::string>(std::move(*bytes));
}

fs::path partial_path_for(const fs::path &target) {
  const std::string_view name = last_name(target.native());
  const std::string partial =
      extension_of(name) ? std::string(stem_of(name)) + ".partial" : std::string(name) + ".partial";
  return fs::path(parent_text(target.native())) / partial;
}

std::expected<void, AppError> write_text_atomically(const fs::path &path, const std::string &text) {
  if (last_name(path.native()).empty())
    return std::unexpected(
        AppError::from_display("drive", std::make_error_code(std::errc::is_a_directory)));
  std::error_code ec;
  fs::create_directories(parent_text(path.native()), ec);
  if (ec)
    return std::unexpected(AppError::from_display("drive", ec));
  const fs::path partial = partial_path_for(path);
  // Both names are used in the one folder opened here, whatever its path names meanwhile.
  const Fd dir{::open(parent_text(path.native()).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0)
    return std::unexpected(AppError::from_display("drive", last_error()));
  const std::string partial_name(last_name(partial.native()));
  // A trailing "/" stays: it makes the rename fail as it would by path.
  const std::string target_name =
      std::string(last_name(path.native())) + (path.native().ends_with('/') ? "/" : "");
  {
    // A link planted at the partial's name would carry the text to wherever it points, and a
    // FIFO there would hold the write until a reader came: only a regular file is written.
    const auto out = open_regular_for_writing(dir.fd, partial_name, false, 0644);
    if (!out)
      return std::unexpected(AppError::from_display("drive", out.error()));
    if (auto written = replace_contents(out->fd, text); !written)
      return std::unexpected(AppError::from_display("drive", written.error()));
    // The data must be on the disk before the rename makes it the file, or a crash could leave
    // an empty draft in place of the old one.
    if (::fsync(out->fd) != 0)
      return std::unexpected(AppError::from_display("drive", last_error()));
  }
  if (::renameat(dir.fd, partial_name.c_str(), dir.fd, target_name.c_str()) != 0)
    return std::unexpected(AppError::from_display("drive", last_error()));
  return {};
}

std::string folder_to_reveal(const fs::path &path) {
  std::error_code ec;
  if (fs::is_directory(path, ec))
    return path.native();
  return parent_text(path.native());
}

} // namespace ozt::drive
