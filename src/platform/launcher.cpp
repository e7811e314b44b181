#include "platform/launcher.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace ozt::platform {
namespace {

std::filesystem::path home_dir() {
  if (const char *home = std::getenv("HOME"); home && *home)
    return home;
  if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
    return pw->pw_dir;
  return "/";
}

std::filesystem::path xdg_dir(const char *variable, const char *fallback) {
  if (const char *value = std::getenv(variable); value && value[0] == '/')
    return value;
  return home_dir() / fallback;
}

} // namespace

std::expected<void, std::string> launch_with(std::string_view launcher,
                                             const std::string &target) {
  const std::string program(launcher);
  if (target.empty() || target.front() == '-')
    return std::unexpected("refused to hand `" + target + "` to " + program);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd)
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  char *argv[] = {const_cast<char *>(program.c_str()), const_cast<char *>(target.c_str()),
                  nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return std::unexpected("cannot start " + program + ": " + std::strerror(spawned));
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return std::unexpected("cannot wait for " + program + ": " + std::strerror(errno));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    return {};
  if (WIFEXITED(status))
    return std::unexpected(program + " " + target + " exited with status " +
                           std::to_string(WEXITSTATUS(status)));
  return std::unexpected(program + " " + target + " ended by signal " +
                         std::to_string(WTERMSIG(status)));
}

std::expected<void, std::string> open_with_system(const std::string &target) {
  return launch_with("xdg-open", target);
}

std::filesystem::path data_dir_for(std::string_view identifier) {
  return xdg_dir("XDG_DATA_HOME", ".local/share") / std::string(identifier);
}

std::filesystem::path cache_dir_for(std::string_view identifier) {
  return xdg_dir("XDG_CACHE_HOME", ".cache") / std::string(identifier);
}

} // namespace ozt::platform
