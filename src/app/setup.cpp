#include "app/setup.hpp"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "app/menu.hpp"
#include "app/update_self_test.hpp"
#include "base/session_dir.hpp"
#include "drive/case_folders.hpp"
#include "drive/scope.hpp"
#include "support/task_pool.hpp"
#include "support/utf8.hpp"
#include "update/settings.hpp"

namespace ozt::app {

namespace fs = std::filesystem;

bool is_session_dir_name(std::string_view name) {
  std::string_view rest;
  if (name.starts_with("brivel-ozt-"))
    rest = name.substr(11);
  else if (name.starts_with("zarden-"))
    rest = name.substr(7);
  else
    return false;
  return !rest.empty() && rest.find_first_not_of("0123456789") == std::string_view::npos;
}

void remove_stale_session_dirs(const fs::path &temp, const fs::path &own) {
  std::error_code ec;
  fs::directory_iterator it(temp, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path path = it->path();
    if (!is_session_dir_name(path.filename().native()) || path == own)
      continue;
    struct stat link {
    }, target{};
    if (::lstat(path.c_str(), &link) != 0 || ::stat(path.c_str(), &target) != 0 ||
        !S_ISDIR(target.st_mode))
      continue; // a file with such a name stays, and so does a dangling link
    // In a shared temporary directory another user's directories are theirs to clean.
    if (link.st_uid != ::geteuid())
      continue;
    std::error_code ignored;
    if (S_ISLNK(link.st_mode))
      fs::remove(path, ignored); // the link alone; its target is left alone
    else
      fs::remove_all(path, ignored); // does not follow the links inside
  }
}

void reallow_case_folders(drive::Scope &scope, const std::vector<std::string> &roots) {
  for (const auto &root : roots) {
    std::error_code ec;
    if (fs::is_directory(fs::path(root), ec))
      scope.allow_directory(root, true);
  }
}

std::expected<void, std::string> setup_app(base::Shell &shell, const Services &services) {
  return setup_app(shell, services, update::compiled_update_settings());
}

std::expected<void, std::string> setup_app(base::Shell &shell, const Services &services,
                                           update::UpdateSettings update_settings) {
  remove_stale_session_dirs(base::system_temp_dir(), base::session_temp_dir());

  // The list file stays as it is: a root that is missing now is tried again at the next start.
  if (const auto list = drive::case_folders_path(shell))
    reallow_case_folders(services.scope, drive::load_case_folders(*list));

  if (const char *output = std::getenv("ZR_UPDATE_SELFTEST");
      output && support::is_valid_utf8(output)) {
    // With no thread to be had the cycle cannot run; the program then starts as it would without.
    (void)support::network_pool().submit(
        [&shell, path = std::string(output), settings = std::move(update_settings)]() mutable {
          update_self_test(shell, path, std::move(settings));
        });
  }

  auto menu = build_menu();
  if (!menu)
    return std::unexpected(menu.error());
  shell.set_menu(*menu, [&shell](const std::string &id) { on_menu_event(shell, id); });
  return {};
}

} // namespace ozt::app
