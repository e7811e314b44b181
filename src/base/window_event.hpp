#pragma once

namespace ozt::base {

// What happens to a window that the window rules hear of.
enum class WindowEvent {
  CloseRequested, // the user (or request_close) asked the window to close
  Destroyed,      // the window is gone; it no longer counts among the shell's windows
};

} // namespace ozt::base
