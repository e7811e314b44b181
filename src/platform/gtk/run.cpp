#include "app/run.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <string_view>
#include <unistd.h>

#include "base/context.hpp"
#include "app/dispatch.hpp"
#include "app/run_event.hpp"
#include "app/setup.hpp"
#include "update/update_settings.hpp"
#include "app/windows.hpp"
#include "platform/gtk/gtk_shell.hpp"
#include "platform/gtk/shell_ops.hpp"
#include "platform/gtk/update_ops.hpp"

namespace ozt::app {
namespace {

constexpr std::size_t kContextStack = 8u << 20; // 8 MiB

[[noreturn]] void fatal(const std::string &text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  std::_Exit(101);
}

// A process started with a closed standard stream would otherwise hand that descriptor to the
// first file it opens, and a stray write would land in it.
void reopen_closed_stdio() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
      continue;
    const int null_fd = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
      ::dup2(null_fd, fd);
      ::close(null_fd);
    }
  }
}

struct ContextJob {
  std::optional<AppContext> context;
};

void *build_context(void *data) {
  auto *job = static_cast<ContextJob *>(data);
  try {
    job->context = make_app_context();
  } catch (...) {
    job->context.reset();
  }
  return nullptr;
}

// Builds the application context on a thread of its own with an 8 MiB stack and waits for it.
AppContext context_on_own_thread() {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  ContextJob job;
  pthread_t thread;
  const int started = pthread_create(&thread, &attr, build_context, &job);
  pthread_attr_destroy(&attr);
  if (started != 0)
    fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(started) +
          " (os error " + std::to_string(started) + ")");
  pthread_join(thread, nullptr);
  if (!job.context)
    fatal("the generated application context failed during its creation");
  return std::move(*job.context);
}

} // namespace

void run(int argc, char **argv) {
  reopen_closed_stdio();
  std::signal(SIGPIPE, SIG_IGN);
  platform::gtk::ShellOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation")
      options.automation = true;
  }

  // The shell's facilities, in their fixed order: dialogs, notifications, then the update and
  // process operations (registered by their own files), then the window, app and path ones.
  platform::gtk::register_dialog_ops();
  platform::gtk::register_notification_ops();
  platform::register_update_ops();
  platform::gtk::register_window_ops();
  platform::gtk::register_app_ops();
  platform::gtk::register_path_ops();

  auto auth = std::make_unique<server::AuthState>();
  platform::gtk::ShellHandlers handlers;
  handlers.setup = [](Shell &shell) { return setup_app(shell); };
  handlers.window_event = [](Shell &shell, const std::string &label, WindowEvent event) {
    return on_window_event(shell, label, event);
  };
  handlers.command = [](Shell &shell, Call call) {
    return dispatch_command(shell, std::move(call));
  };

  AppContext context = context_on_own_thread();

  if (!gtk_init_check(nullptr, nullptr))
    fatal("error while running Brivel OZT: cannot open the display");
  // Lives until the process ends: command tasks may still hold it when the loop stops.
  auto *shell = new platform::gtk::GtkShell(std::move(context), std::move(handlers),
                                            std::move(auth), options);
  const int status = shell->run();
  on_run_event(RunEvent::Exit);
  std::fflush(nullptr);
  if (shell->restart_requested()) {
    // The file as found at start: after an update /proc/self/exe names the deleted old one.
    ::execv(installed_program_path().c_str(), argv);
    std::fprintf(stderr, "cannot start Brivel OZT again: %s\n", std::strerror(errno));
  }
  // The process ends without waiting for running command tasks.
  std::_Exit(status);
}

} // namespace ozt::app
