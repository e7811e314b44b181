// System notifications through the GApplication. The desktop decides whether to show them;
// the page is always told it may.
#include "desktop/gtk_shell.hpp"
#include "desktop/shell_ops.hpp"

namespace ozt::desktop {

// Only a missing or non-text title is answered with a failure.
void register_notification_ops() {
  register_shell_op("notification.isPermissionGranted",
                    [](ShellOpCall call) { call.reply(op_value(true)); });
  register_shell_op("notification.requestPermission",
                    [](ShellOpCall call) { call.reply(op_value("granted")); });
  register_shell_op("notification.show", [](ShellOpCall call) {
    const auto title = call.args.find("title");
    if (title == call.args.end() || !title->is_string()) {
      call.reply(op_failure("a notification needs a title text"));
      return;
    }
    GNotification *notification = g_notification_new(title->get<std::string>().c_str());
    // A body that is absent or not text is left out, and the notification still goes out with its
    // title.
    if (const auto body = call.args.find("body"); body != call.args.end() && body->is_string())
      g_notification_set_body(notification, body->get<std::string>().c_str());
    // With a null id the notification cannot be withdrawn or replaced later.
    g_application_send_notification(G_APPLICATION(call.shell.application()), nullptr, notification);
    // Sending does not take over the reference made above.
    g_object_unref(notification);
    // Success means handed over, not shown.
    call.reply(op_value(nullptr));
  });
}

} // namespace ozt::desktop
