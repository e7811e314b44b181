#pragma once

namespace ozt::desktop {

// A rectangle on the screen, in logical pixels.
struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where a new window goes: its view's inner size and the window's top-left corner.
struct WindowFit {
  int width = 0, height = 0; // the view
  int x = 0, y = 0;          // the window, its frame included
};

// Fits a window whose view wants `width` x `height` (at least `min_width` x `min_height`) into
// the monitor's work area, the window adding `chrome_width` x `chrome_height` around its view
// (menu bar, frame): the wanted size where the area holds it, else what the area holds but never
// below the minimum; centred in the area, or at its top-left corner when even that is too big,
// so that the title bar stays reachable.
WindowFit fit_window(int width, int height, int min_width, int min_height, ScreenArea work,
                     int chrome_width, int chrome_height);

} // namespace ozt::desktop
