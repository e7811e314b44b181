#include "drive/pdf_text.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <semaphore>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "drive/regular_file.hpp"
#include "support/utf8.hpp"

namespace ozt::drive {
namespace {

namespace fs = std::filesystem;
using base::AppError;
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

// Keeps the start of the child's error report; the rest is read and dropped.
constexpr std::size_t kErrorKept = std::size_t{1} << 14;

enum class Drained { Closed, Enough, Late };

// Reads both pipes until the child closes them, the text is longer than `enough`, or the deadline
// passes. The text is decoded as it comes, so that it is never held past what the answer needs.
[[nodiscard]] Drained drain(Pipe &out, Pipe &err, std::string &text, std::string &error,
                            std::size_t enough, std::uint64_t &read, Clock::time_point deadline) {
  pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
  support::Utf8Decoder decoder;
  int open_count = 2;
  char buffer[1 << 16];
  while (open_count > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
      return Drained::Late;
    const int ready = ::poll(fds, 2, static_cast<int>(std::min<long long>(left, 1 << 30)));
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0)
      return Drained::Late;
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
      const std::string_view piece(buffer, static_cast<std::size_t>(n));
      if (i == 1) {
        error.append(piece.substr(0, kErrorKept - std::min(kErrorKept, error.size())));
        continue;
      }
      read += piece.size();
      text += decoder.decode(piece);
      if (text.size() > enough)
        return Drained::Enough;
    }
  }
  text += decoder.finish();
  return Drained::Closed;
}

// Starts the program on the PDF under the extractor's limits: a fork, the limits set in the child,
// then the program in its place. Only calls that are safe between fork and exec run in the child.
[[nodiscard]] pid_t start_child(const PdfExtractor &settings, int source, int out, int err) {
  const std::string program = settings.program.native();
  const std::string file = "/dev/stdin";
  char *argv[] = {const_cast<char *>(program.c_str()), const_cast<char *>("--"),
                  const_cast<char *>(file.c_str()), nullptr};
  const auto cpu = static_cast<rlim_t>(settings.cpu_time.count());
  const rlimit cpu_limit{cpu, cpu + 1}; // the soft limit signals, the hard one kills
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer reserves terabytes of address space up front: any limit would stop it at once.
  const bool limit_space = false;
#else
  const bool limit_space = true;
#endif
  const rlimit space_limit{static_cast<rlim_t>(settings.address_space),
                           static_cast<rlim_t>(settings.address_space)};
  const pid_t pid = ::fork();
  if (pid != 0)
    return pid;
  if (::setrlimit(RLIMIT_CPU, &cpu_limit) != 0 ||
      (limit_space && ::setrlimit(RLIMIT_AS, &space_limit) != 0))
    ::_exit(127);
  if (::dup2(source, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
    ::_exit(127);
  ::close_range(3, ~0U, 0); // nothing else of ours leaks in
  ::execve(program.c_str(), argv, environ);
  ::_exit(127);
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

std::expected<std::string, AppError> pdf_text(const fs::path &path, std::size_t enough,
                                              std::uint64_t *read) {
  const PdfExtractor settings = pdf_extractor();
  // Each child may take its whole address-space limit: only a few at once, the rest queue here.
  static std::counting_semaphore<kPdfChildren> turns(kPdfChildren);
  turns.acquire();
  struct Release {
    ~Release() { turns.release(); }
  } release;

  // Checked and opened here, then handed over as the child's standard input, so that the child
  // reads this very regular file and never blocks on a FIFO or a device put in its place.
  const auto source = open_regular_file(path);
  if (!source)
    return std::unexpected(
        AppError::from_pdf_error(AppError::PdfErrorKind::Io, base::os_error_text(source.error())));
  Pipe out, err;
  if (!out.open() || !err.open())
    return std::unexpected(base::pdf_unreadable());
  const pid_t pid = start_child(settings, source->fd, out.write, err.write);
  ::close(out.write);
  ::close(err.write);
  out.write = err.write = -1;
  if (pid < 0)
    return std::unexpected(base::pdf_unreadable());

  std::string text, error;
  std::uint64_t got = 0;
  const auto deadline = Clock::now() + settings.time_limit;
  const Drained drained = drain(out, err, text, error, enough, got, deadline);
  if (read)
    *read = got;
  const bool finished = drained == Drained::Closed && exited(pid, deadline);
  if (!finished)
    ::kill(pid, SIGKILL); // a hang ends the child alone, and so does an answer long enough
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (drained == Drained::Enough)
    return text;
  if (!finished || !WIFEXITED(status))
    return std::unexpected(base::pdf_unreadable());
  switch (WEXITSTATUS(status)) {
  case 0:
    return text;
  case kPdfError:
    return std::unexpected(AppError::from_pdf_error(AppError::PdfErrorKind::Pdf, error));
  case kIoError:
    return std::unexpected(AppError::from_pdf_error(AppError::PdfErrorKind::Io, error));
  default:
    return std::unexpected(base::pdf_unreadable());
  }
}

} // namespace ozt::drive
