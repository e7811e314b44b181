#include "desktop/update_ops.hpp"

#include <chrono>
#include <memory>

#include "desktop/gtk_shell.hpp"
#include "desktop/shell_ops.hpp"
#include "platform/program_file.hpp"
#include "support/task_pool.hpp"
#include "update/service.hpp"
#include "update/settings.hpp"

namespace ozt::desktop {

using platform::installed_program_path;

namespace {

update::UpdateService &service() {
  static update::UpdateService updates(update::compiled_update_settings);
  return updates;
}

// Sends progress to the calling window at most every 100 ms, and always the last bytes.
class ProgressSender {
public:
  ProgressSender(GtkShell &shell, std::string window) : shell_(shell), window_(std::move(window)) {}

  void operator()(std::uint64_t downloaded, std::optional<std::uint64_t> total) {
    const auto now = std::chrono::steady_clock::now();
    const bool done = total && downloaded >= *total;
    if (!done && now - last_ < std::chrono::milliseconds(100))
      return;
    last_ = now;
    Json payload = Json::object();
    payload["downloaded"] = downloaded;
    payload["total"] = total ? Json(*total) : Json(nullptr);
    shell_.run_on_main([&shell = shell_, window = window_, payload] {
      if (auto *target = shell.find(window))
        shell.emit_to(*target, "update-progress", payload);
    });
  }

private:
  GtkShell &shell_;
  std::string window_;
  std::chrono::steady_clock::time_point last_{};
};

} // namespace

void register_update_ops() {
  (void)installed_program_path(); // before any update can replace the file
  register_shell_op("update.check", [](ShellOpCall call) {
    // A task that cannot start drops its reply, which the bridge then answers as dropped.
    (void)support::network_pool().submit([reply = std::move(call.reply)] {
      auto found = service().check();
      reply(found ? op_value(std::move(*found)) : op_failure(found.error()));
    });
  });
  register_shell_op("update.downloadAndInstall", [](ShellOpCall call) {
    // The shell outlives every task (it is never destroyed before the process ends).
    auto sender = std::make_shared<ProgressSender>(call.shell, call.window);
    (void)support::network_pool().submit([reply = std::move(call.reply), sender] {
      auto installed = service().download_and_install(
          [sender](std::uint64_t downloaded, std::optional<std::uint64_t> total) {
            (*sender)(downloaded, total);
          });
      reply(installed ? op_value(nullptr) : op_failure(installed.error()));
    });
  });
  // Never answered: the event loop ends and the program starts anew from its file.
  register_shell_op("process.relaunch", [](ShellOpCall call) { call.shell.relaunch(); });
}

} // namespace ozt::desktop
