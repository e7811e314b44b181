#include "drive/file_commands.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drive/fingerprint.hpp"
#include "drive/path_text.hpp"
#include "drive/posix_file.hpp"
#include "support/utf8.hpp"

namespace ozt::drive {
namespace {

namespace fs = std::filesystem;
using app::AppError;

// Only a missing name counts as "not there"; every other failure is reported as it is.
bool is_not_found(std::error_code ec) { return ec == std::errc::no_such_file_or_directory; }

} // namespace

AppError missing_file() {
  return AppError::make(404, "missing", "The file isn't in the case folder any more.");
}

app::CommandResult fingerprint_answer(const fs::path &path) {
  auto hex = file_fingerprint(path);
  if (!hex)
    return std::unexpected(is_not_found(hex.error()) ? missing_file()
                                                     : AppError::from_display("file", hex.error()));
  return Json(std::move(*hex));
}

std::expected<std::optional<std::string>, AppError> read_text_or_null(const fs::path &path) {
  auto bytes = read_whole_file(path);
  if (!bytes) {
    if (is_not_found(bytes.error()))
      return std::optional<std::string>();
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
  {
    // A link planted at the partial's name would carry the text to wherever it points.
    const Fd out{
        ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644)};
    if (out.fd < 0)
      return std::unexpected(AppError::from_display("drive", last_error()));
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(out.fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0)
        return std::unexpected(AppError::from_display("drive", last_error()));
      done += static_cast<std::size_t>(n);
    }
    // The data must be on the disk before the rename makes it the file, or a crash could leave
    // an empty draft in place of the old one.
    if (::fsync(out.fd) != 0)
      return std::unexpected(AppError::from_display("drive", last_error()));
  }
  if (::rename(partial.c_str(), path.c_str()) != 0)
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
