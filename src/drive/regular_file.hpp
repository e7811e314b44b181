#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/app_error.hpp"
#include "drive/posix_file.hpp"
#include "drive/scope.hpp"

namespace ozt::drive {

// The error of a path that names no regular file (a FIFO, a device, a socket); its text reads
// "That isn't a file.".
std::error_code not_a_regular_file();

// Opens the regular file at `path` for reading, links followed. Whatever stands there is first
// opened as a bare reference (no I/O, so a FIFO cannot block and a device is not woken) and
// refused unless it is a regular file (a folder gives EISDIR). Blocking.
[[nodiscard]] std::expected<Fd, std::error_code>
open_regular_file(const std::filesystem::path &path);

// Opens `name` in the folder `dir` for writing without truncating it: the regular file standing
// there (a link at the name followed only when `follow`), or a new one made with `mode` where
// nothing stands, never through a link. Refuses as open_regular_file does. Blocking.
[[nodiscard]] std::expected<Fd, std::error_code>
open_regular_for_writing(int dir, const std::string &name, bool follow, int mode);

// "/proc/self/fd/<fd>": a path that opens the very file the descriptor stands for.
std::string descriptor_path(int fd);

// The path of the object an open descriptor stands for, as the kernel resolved it.
[[nodiscard]] std::optional<std::string> opened_path(int fd);

// Opens a file that passed `ensure_allowed` for reading and checks that the file opened is one
// the scope admits, so a link swapped in after the check cannot hand over another file.
// Failures: 0 "not_chosen", or 0 `code` with the system's text, or with "That isn't a file."
// for a folder or anything else that is not a regular file.
[[nodiscard]] std::expected<Fd, base::AppError>
open_chosen_file(const Scope &scope, const std::filesystem::path &path, std::string_view code);

// The same for a destination written in place: an existing regular file (a link at its name
// followed, as the scope's rules allow) or a new file created in a folder checked first, never
// through a link at its name. Nothing is truncated: the caller truncates once this answers.
[[nodiscard]] std::expected<Fd, base::AppError>
open_chosen_destination(const Scope &scope, const std::filesystem::path &path,
                        std::string_view code);

// A new file beside a destination that passed `ensure_allowed`, renamed over it once whole: made
// in the destination's folder (which must hold the name the scope admits) under a hidden name of
// its own, never through a link. Until `commit`, and whenever it is dropped uncommitted, the
// destination stays as it was and the sibling goes. Blocking.
class SiblingFile {
public:
  // Failures: 0 "not_chosen"; 0 `code` with the system's text, or "That isn't a file." when a
  // folder or anything else but a regular file stands at the destination.
  [[nodiscard]] static std::expected<SiblingFile, base::AppError>
  open(const Scope &scope, const std::filesystem::path &dest, std::string_view code);
  SiblingFile(SiblingFile &&other) noexcept;
  SiblingFile &operator=(SiblingFile &&) = delete;
  ~SiblingFile();

  int fd() const { return file_.fd; }
  // Flushes the file, gives it the destination's permission bits when one stood there, and
  // renames it over the destination: a crash leaves the old file or the new one, never half.
  [[nodiscard]] std::expected<void, base::AppError> commit();

private:
  SiblingFile(Fd dir, Fd file, std::string name, std::string sibling, std::string code)
      : dir_(std::move(dir)), file_(std::move(file)), name_(std::move(name)),
        sibling_(std::move(sibling)), code_(std::move(code)) {}

  Fd dir_;
  Fd file_;
  std::string name_, sibling_, code_;
  bool done_ = false; // renamed, or handed over by a move
};

// Truncates the open file and writes all of `bytes` into it, going on after partial writes.
[[nodiscard]] std::expected<void, std::error_code> replace_contents(int fd, std::string_view bytes);

} // namespace ozt::drive
