#include "desktop/window_fit.hpp"

#include <algorithm>

namespace ozt::desktop {
namespace {

// One axis: the size, then the start of the window along it.
void fit_axis(int want, int min, int area_start, int area_size, int chrome, int &size, int &start) {
  size = std::max(std::min(want, area_size - chrome), min);
  start = area_start + std::max(0, (area_size - (size + chrome)) / 2);
}

} // namespace

WindowFit fit_window(int width, int height, int min_width, int min_height, ScreenArea work,
                     int chrome_width, int chrome_height) {
  WindowFit fit;
  fit_axis(width, min_width, work.x, work.width, chrome_width, fit.width, fit.x);
  fit_axis(height, min_height, work.y, work.height, chrome_height, fit.height, fit.y);
  return fit;
}

} // namespace ozt::desktop
