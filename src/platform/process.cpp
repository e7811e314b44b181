/*
 * Sets up the process's streams and signals, runs a function on a thread with a chosen stack size,
 * and replaces the running program.
 */
#include "platform/process.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace ozt::platform {

void prepare_process() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
      continue;
    // open takes the lowest free number, which is often `fd` itself; then the stream is already in
    // place and closing null_fd would undo it.
    const int null_fd = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
      ::dup2(null_fd, fd);
      ::close(null_fd);
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
}

std::expected<void, std::string> run_with_stack(std::size_t stack_bytes,
                                                const std::function<void()> &fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  // The thread gets a bare pointer to the caller's `fn`, valid because pthread_join below holds
  // this call until the thread ends.
  const int started = pthread_create(
      &thread, &attr,
      [](void *data) -> void * {
        (*static_cast<const std::function<void()> *>(data))();
        return nullptr;
      },
      const_cast<std::function<void()> *>(&fn));
  pthread_attr_destroy(&attr);
  if (started != 0)
    return std::unexpected(std::string(std::strerror(started)) + " (os error " +
                           std::to_string(started) + ")");
  pthread_join(thread, nullptr);
  return {};
}

void restart_program(const std::string &program, char **argv) {
  ::execv(program.c_str(), argv);
  std::fprintf(stderr, "cannot start Brivel OZT again: %s\n", std::strerror(errno));
}

} // namespace ozt::platform
