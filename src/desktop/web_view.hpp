#pragma once

#include <functional>
#include <string>

#include <webkit2/webkit2.h>

#include "base/shell.hpp"
#include "desktop/gobject.hpp"
#include "support/json.hpp"

namespace ozt::desktop {

class GtkShell;
struct ShellWindow;

// The one web context of all windows: persistent local storage under the application data
// directory (shared, with storage events, by every window), the app and asset schemes, and
// WebDriver's session when `automation` is set. Main thread.
GRef<WebKitWebContext> make_web_context(GtkShell &shell, bool automation);

// A web view for `window`: its own content manager with the bridge script, the "ipc" handler
// and the page's font stacks cut to this machine's fonts, policies that keep it on the app
// scheme, drops when the window takes them.
WebKitWebView *create_web_view(GtkShell &shell, ShellWindow &window, WebKitWebContext *context,
                               bool automation);

// Gives the view the spec's inner size first and its minimum size once the window is shown.
void size_view(ShellWindow &window, const base::WindowSpec &spec);

// Drops the view's handlers that point at `window`; called as the window goes.
void forget_web_view(ShellWindow &window);

// The script that hands one event to a page's listeners.
std::string event_script(const std::string &event, const Json &payload);
// Runs `script` in the window's page, without waiting for it. Main thread.
void evaluate(ShellWindow &window, const std::string &script);
// The same, then `done` on the main thread once the page has run it (or could not).
void evaluate_then(ShellWindow &window, const std::string &script, std::function<void()> done);
// The same, with whether the script answered true (false when it threw or the page went away).
void evaluate_then_value(ShellWindow &window, const std::string &script,
                         std::function<void(bool)> done);

} // namespace ozt::desktop
