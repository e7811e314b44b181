#include "drive/commands.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include "base/task_error.hpp"
#include "drive/access.hpp"
#include "drive/add.hpp"
#include "drive/file_commands.hpp"
#include "drive/path_text.hpp"
#include "drive/posix_file.hpp"
#include "drive/shared_walk.hpp"
#include "drive/status.hpp"
#include "drive/text.hpp"
#include "support/task_pool.hpp"

namespace ozt::drive {
namespace {

// Runs a command's blocking part on the blocking pool; a task that failed there answers
// "drive" with the pool's text.
template <class F> CommandResult on_blocking_pool(F fn) {
  auto done = support::run_blocking(std::move(fn));
  if (!done)
    return std::unexpected(base::task_error("drive", done.error()));
  return std::move(*done);
}

} // namespace

CommandResult drive_path(const Scope &scope, const std::string &root,
                         const std::string &relative_path) {
  const auto path = resolve_under_root(scope, root, relative_path);
  if (!path)
    return std::unexpected(path.error());
  // Opened rather than looked up by name, so that a path past the system's limit is found too.
  const auto opened = open_any_length(path->native(), O_PATH);
  struct stat st;
  if (!opened || ::fstat(opened->fd, &st) != 0 || !S_ISREG(st.st_mode))
    return std::unexpected(missing_file());
  return Json(path->native());
}

void drive_reveal(Shell &shell, const Scope &scope, const std::string &root,
                  const std::string &relative_path, std::function<void(CommandResult)> done) {
  const auto path = resolve_under_root(scope, root, relative_path);
  if (!path)
    return done(std::unexpected(path.error()));
  // The folder is absolute (the root is), so the launcher can never read it as an option.
  shell.launch(folder_to_reveal(*path), [done](std::expected<void, std::string> launched) {
    if (!launched)
      return done(std::unexpected(base::AppError::with_message(0, "drive", launched.error())));
    done(nullptr);
  });
}

CommandResult drive_status(const Scope &scope, const std::string &root) {
  const auto path = ensure_allowed(scope, root);
  if (!path)
    return std::unexpected(path.error());
  // The status chip of every case window and the settings pane ask the same root: one walk
  // answers all who ask while it runs, since on a share a walk may take minutes.
  static SharedWalks walks([](const std::string &root) {
    return on_blocking_pool(
        [root]() -> CommandResult { return measure_case_folder(root).to_json(); });
  });
  return walks.measure(path->native());
}

CommandResult drive_add(const Scope &scope, const std::string &root, const std::string &subfolder,
                        const std::string &file) {
  const auto root_path = ensure_allowed(scope, root);
  if (!root_path)
    return std::unexpected(root_path.error());
  const auto file_path = ensure_allowed(scope, file);
  if (!file_path)
    return std::unexpected(file_path.error());
  // The scope outlives the task: this command waits for it on the blocking pool.
  return on_blocking_pool(
      [root = *root_path, subfolder, file = *file_path, scope = &scope]() -> CommandResult {
        auto added = place_file_in_folder(root, subfolder, file, scope);
        if (!added)
          return std::unexpected(added.error());
        return added->to_json();
      });
}

CommandResult drive_read(const Scope &scope, const std::string &root,
                         const std::string &relative_path) {
  const auto path = resolve_under_root(scope, root, relative_path);
  if (!path)
    return std::unexpected(path.error());
  return on_blocking_pool([path = *path]() -> CommandResult {
    auto text = read_text_or_null(path);
    if (!text)
      return std::unexpected(text.error());
    return *text ? Json(std::move(**text)) : Json(nullptr);
  });
}

CommandResult drive_write(const Scope &scope, const std::string &root,
                          const std::string &relative_path, const std::string &text) {
  const auto path = resolve_under_root(scope, root, relative_path);
  if (!path)
    return std::unexpected(path.error());
  // A relative path of nothing but "." names the root itself, which is no file to replace.
  bool names_a_file = false;
  for (const auto &c : components_of(relative_path))
    names_a_file = names_a_file || c.kind == Component::Kind::Normal;
  if (!names_a_file)
    return std::unexpected(
        base::AppError::from_display("drive", std::make_error_code(std::errc::is_a_directory)));
  return on_blocking_pool([path = *path, text]() -> CommandResult {
    if (auto written = write_text_atomically(path, text); !written)
      return std::unexpected(written.error());
    return nullptr;
  });
}

CommandResult drive_fingerprint(const Scope &scope, const std::string &root,
                                const std::string &relative_path) {
  const auto path = resolve_under_root(scope, root, relative_path);
  if (!path)
    return std::unexpected(path.error());
  return on_blocking_pool([path = *path] { return fingerprint_answer(path); });
}

CommandResult drive_text(const Scope &scope, const std::string &root,
                         const std::string &relative_path) {
  const auto path = resolve_under_root(scope, root, relative_path);
  if (!path)
    return std::unexpected(path.error());
  return on_blocking_pool([path = *path]() -> CommandResult {
    auto text = extract_document_text(path);
    if (!text)
      return std::unexpected(text.error());
    return Json(std::move(*text));
  });
}

} // namespace ozt::drive
