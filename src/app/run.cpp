#include "app/run.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/dispatch.hpp"
#include "app/run_event.hpp"
#include "app/services.hpp"
#include "app/setup.hpp"
#include "app/windows.hpp"
#include "base/context.hpp"
#include "desktop/desktop.hpp"
#include "platform/keychain_secret.hpp"
#include "platform/process.hpp"
#include "platform/program_file.hpp"
#include "server/auth_state.hpp"
#include "server/http.hpp"
#include "support/task_pool.hpp"

namespace ozt::app {
namespace {

constexpr std::size_t kContextStack = 8u << 20; // 8 MiB

// What the program's services stand on. Never freed, like the shell: running command tasks may
// still use it when the process ends.
struct ProgramServices {
  drive::Scope scope;
  server::AuthState auth;
  platform::SecretKeychain keychain;
  transfer::SleepPause upload_pause;
};

[[noreturn]] void fatal(const std::string &text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  std::_Exit(101);
}

// Builds the application context on a thread of its own with an 8 MiB stack.
base::AppContext context_on_own_thread() {
  std::optional<base::AppContext> context;
  const auto ran = platform::run_with_stack(kContextStack, [&context] {
    try {
      context = base::make_app_context();
    } catch (...) {
      context.reset();
    }
  });
  if (!ran)
    fatal("unable to create thread with 8MiB stack: " + ran.error());
  if (!context)
    fatal("the generated application context failed during its creation");
  return std::move(*context);
}

} // namespace

void run(int argc, char **argv) {
  platform::prepare_process();
  desktop::ShellOptions options;
  options.spare = spare_window_spec();
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation")
      options.automation = true;
  }

  auto *own = new ProgramServices;
  // The first keychain lookup sets up its connection, session and search (some 20 ms), and the
  // first HTTP client its libraries (some 6 ms); done now, beside the window's start, the main
  // window's version check and session restore do not wait for them.
  (void)support::blocking_pool().submit(
      [] { platform::SecretKeychain::warm(server::kKeychainService); });
  (void)support::blocking_pool().submit([] { server::warm_http(); });
  const Services services{own->scope, own->auth, own->keychain, own->upload_pause};
  desktop::ShellHandlers handlers;
  handlers.setup = [services](base::Shell &shell) { return setup_app(shell, services); };
  handlers.window_event = [](base::Shell &shell, const std::string &label,
                             base::WindowEvent event) {
    return on_window_event(shell, label, event);
  };
  handlers.command = [services](base::Shell &shell, base::Call call) {
    return dispatch_command(shell, services, std::move(call));
  };

  const auto ended =
      desktop::run_desktop(context_on_own_thread(), std::move(handlers), own->scope, options);
  if (!ended)
    fatal("error while running Brivel OZT: " + ended.error());
  on_run_event(RunEvent::Exit);
  std::fflush(nullptr);
  // The file as found at start: after an update /proc/self/exe names the deleted old one.
  if (ended->restart)
    platform::restart_program(platform::installed_program_path().string(), argv);
  // The process ends without waiting for running command tasks.
  std::_Exit(ended->status);
}

} // namespace ozt::app
