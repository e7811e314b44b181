/*
 * Checks by its metadata alone whether a file may be sent, without opening it.
 */
#include "transfer/local_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drive/posix_file.hpp"
#include "drive/regular_file.hpp"
#include "transfer/transfer.hpp"

namespace ozt::transfer {
namespace {

[[nodiscard]] AppError last_error() { return file_error(drive::last_error()); }

} // namespace

std::expected<std::uint64_t, AppError> sendable_size(const std::filesystem::path &path,
                                                     std::string_view too_large_message) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return std::unexpected(last_error());
  // Directories, pipes and devices stop here, before st_size is taken as a content length.
  if (!S_ISREG(st.st_mode))
    return std::unexpected(AppError::make(0, "file", "That isn't a file."));
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // A size of exactly kMaxSendBytes passes, and so does an empty file.
  if (size > kMaxSendBytes)
    return std::unexpected(AppError::make(0, "too_large", too_large_message));
  return size;
}

} // namespace ozt::transfer
