#include "drive/pdf_text.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "drive/regular_file.hpp"

namespace ozt::drive {
namespace {

namespace fs = std::filesystem;
using app::AppError;
using Clock = std::chrono::steady_clock;

constexpr int kPdfError = 10;
constexpr int kIoError = 11;

fs::path default_program() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (ec ? fs::path(".") : self.parent_path()) / "brivel-ozt-pdf-text";
}

struct Pipe {
  int read = -1, write = -1;
  [[nodiscard]] bool open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
      return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  ~Pipe() {
    if (read >= 0)
      ::close(read);
    if (write >= 0)
      ::close(write);
  }
};

// Drains both pipes until the child closes them or the deadline passes; false on the deadline.
[[nodiscard]] bool drain(Pipe &out, Pipe &err, std::string &text, std::string &error,
                         Clock::time_point deadline) {
  pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
  std::string *sinks[2] = {&text, &error};
  int open_count = 2;
  char buffer[1 << 16];
  while (open_count > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
      return false;
    const int ready = ::poll(fds, 2, static_cast<int>(std::min<long long>(left, 1 << 30)));
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0)
      return false;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0)
        continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0) {
        fds[i].fd = -1; // poll skips negative descriptors
        --open_count;
        continue;
      }
      sinks[i]->append(buffer, static_cast<std::size_t>(n));
    }
  }
  return true;
}

// Waits for the child to end by the deadline without reaping it. Closed pipes do not mean it has
// ended: a child that shuts its output and then hangs must not hold the task forever.
[[nodiscard]] bool exited(pid_t pid, Clock::time_point deadline) {
  auto pause = std::chrono::microseconds(100);
  while (true) {
    siginfo_t info{};
    const int got = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if ((got == 0 && info.si_pid == pid) || (got < 0 && errno == ECHILD))
      return true;
    if (Clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20'000));
  }
}

} // namespace

PdfExtractor &pdf_extractor() {
  static PdfExtractor extractor{default_program()};
  return extractor;
}

std::expected<std::string, AppError> pdf_text(const fs::path &path) {
  const PdfExtractor settings = pdf_extractor();
  // Checked and opened here, then handed over as the child's standard input, so that the child
  // reads this very regular file and never blocks on a FIFO or a device put in its place.
  const auto source = open_regular_file(path);
  if (!source)
    return std::unexpected(
        AppError::from_pdf_error(AppError::PdfErrorKind::Io, app::os_error_text(source.error())));
  Pipe out, err;
  if (!out.open() || !err.open())
    return std::unexpected(app::pdf_unreadable());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, source->fd, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write, 1);
  posix_spawn_file_actions_adddup2(&actions, err.write, 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3); // nothing else of ours leaks in
  const std::string program = settings.program.native();
  const std::string file = "/dev/stdin";
  char *argv[] = {const_cast<char *>(program.c_str()), const_cast<char *>("--"),
                  const_cast<char *>(file.c_str()), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out.write);
  ::close(err.write);
  out.write = err.write = -1;
  if (spawned != 0)
    return std::unexpected(app::pdf_unreadable());

  std::string text, error;
  const auto deadline = Clock::now() + settings.time_limit;
  const bool finished = drain(out, err, text, error, deadline) && exited(pid, deadline);
  if (!finished)
    ::kill(pid, SIGKILL); // a hang ends the child alone
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!finished || !WIFEXITED(status))
    return std::unexpected(app::pdf_unreadable());
  switch (WEXITSTATUS(status)) {
  case 0:
    return text;
  case kPdfError:
    return std::unexpected(AppError::from_pdf_error(AppError::PdfErrorKind::Pdf, error));
  case kIoError:
    return std::unexpected(AppError::from_pdf_error(AppError::PdfErrorKind::Io, error));
  default:
    return std::unexpected(app::pdf_unreadable());
  }
}

} // namespace ozt::drive
