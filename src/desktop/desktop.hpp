#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "base/call.hpp"
#include "base/context.hpp"
#include "base/shell.hpp"
#include "base/window_event.hpp"
#include "drive/scope.hpp"

namespace ozt::desktop {

// What the program installs on the shell before building it.
struct ShellHandlers {
  std::function<std::expected<void, std::string>(base::Shell &)> setup;
  std::function<bool(base::Shell &, const std::string &, base::WindowEvent)> window_event;
  std::function<bool(base::Shell &, base::Call)> command;
};

struct ShellOptions {
  bool automation = false; // let WebKitWebDriver drive the windows
  // The window kept hidden and loaded once the program is at rest, taken by the next window
  // built from a `from_spare` spec; none when empty.
  std::optional<base::WindowSpec> spare;
};

// How the event loop ended.
struct DesktopEnd {
  int status = 0;
  bool restart = false; // the program asked to be started anew from its file
};

// Registers the shell operations in their fixed order, opens the display, builds the shell and
// runs its event loop until the program exits. Fails with the text when there is no display.
// Main thread; the shell lives on until the process ends, as running tasks may still hold it,
// and so must `scope`.
[[nodiscard]] std::expected<DesktopEnd, std::string> run_desktop(base::AppContext context,
                                                                 ShellHandlers handlers,
                                                                 drive::Scope &scope,
                                                                 ShellOptions options);

} // namespace ozt::desktop
