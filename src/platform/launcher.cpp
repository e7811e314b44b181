/*
 * Starts a helper program, reports how its launch went, and works out the data and cache
 * directories. start_launcher spawns the child and gives its pid to a detached thread, where
 * watch_launcher polls it, calls `answer` and reaps it. A failure before that thread exists is
 * only returned, so open_with_system passes it to `answer` itself. The directory functions build
 * paths and create nothing.
 */
#include "platform/launcher.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace ozt::platform {
namespace {

std::filesystem::path home_dir() {
  // An empty HOME counts as unset; the user's passwd entry comes next, then the root directory.
  if (const char *home = std::getenv("HOME"); home && *home)
    return home;
  if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
    return pw->pw_dir;
  return "/";
}

std::filesystem::path xdg_dir(const char *variable, const char *fallback) {
  // With HOME=/home/u, an XDG_CACHE_HOME of "cache" fails this test and gives /home/u/.cache,
  // while "/var/c" is taken as it is. An empty value fails too.
  if (const char *value = std::getenv(variable); value && value[0] == '/')
    return value;
  return home_dir() / fallback;
}

// The launcher's ending as a launch answer: status 0 is success.
[[nodiscard]] std::expected<void, std::string>
ending_answer(const std::string &program, const std::string &target, int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    return {};
  if (WIFEXITED(status))
    return std::unexpected(program + " " + target + " exited with status " +
                           std::to_string(WEXITSTATUS(status)));
  // Only a signal is left here: waitpid is called without WUNTRACED, so a stopped child is not
  // reported.
  return std::unexpected(program + " " + target + " ended by signal " +
                         std::to_string(WTERMSIG(status)));
}

// Answers as soon as the launcher ends or the window passes, then stays to reap it.
void watch_launcher(pid_t pid, const std::string &program, const std::string &target,
                    const base::LaunchAnswer &answer, std::chrono::milliseconds window) {
  const auto deadline = std::chrono::steady_clock::now() + window;
  int status = 0;
  for (;;) {
    // WNOHANG gives 0 while the child runs, which lets the loop look at the deadline. A window of
    // 2000 ms with sleeps of 10 ms means at most about 200 polls.
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
      if (answer)
        answer(ending_answer(program, target, status));
      return;
    }
    if (ended < 0 && errno != EINTR) {
      if (answer)
        answer(std::unexpected("cannot wait for " + program + ": " + std::strerror(errno)));
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (answer)
    answer({}); // still running: it has the address, which is all a launch promises
  // The answer is already given, so this wait may block for as long as the child lives. Without it
  // the ended child would stay a zombie.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

} // namespace

std::expected<pid_t, std::string> start_launcher(std::string_view launcher,
                                                 const std::string &target,
                                                 base::LaunchAnswer answer,
                                                 std::chrono::milliseconds window) {
  const std::string program(launcher);
  if (target.empty() || target.front() == '-')
    return std::unexpected("refused to hand `" + target + "` to " + program);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child alone, in the order added: first streams 0 to 2, then everything
  // from 3 up is closed.
  for (int fd = 0; fd <= 2; ++fd)
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  // A browser started here may outlive us: it must not hold our sockets (the sign-in's listener).
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  char *argv[] = {const_cast<char *>(program.c_str()), const_cast<char *>(target.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so the text below comes from `spawned`, not
  // errno.
  const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return std::unexpected("cannot start " + program + ": " + std::strerror(spawned));
  std::thread([pid, program, target, answer = std::move(answer), window] {
    watch_launcher(pid, program, target, answer, window);
  }).detach();
  return pid;
}

void open_with_system(const std::string &target, base::LaunchAnswer answer) {
  // `answer` is copied, not moved, so it can still be called here when the start fails.
  auto started = start_launcher("xdg-open", target, answer);
  if (!started && answer)
    answer(std::unexpected(std::move(started.error())));
}

std::filesystem::path data_dir_for(std::string_view identifier) {
  return xdg_dir("XDG_DATA_HOME", ".local/share") / std::string(identifier);
}

std::filesystem::path cache_dir_for(std::string_view identifier) {
  return xdg_dir("XDG_CACHE_HOME", ".cache") / std::string(identifier);
}

} // namespace ozt::platform
