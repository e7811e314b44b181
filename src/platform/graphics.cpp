#include "platform/graphics.hpp"

#include <string_view>
#include <system_error>
#include <unistd.h>

namespace ozt::platform {
namespace {

// Mesa reads the variable as true unless it is empty or one of its words for false.
bool mesa_true(const char *value) {
  if (!value)
    return false;
  const std::string_view v(value);
  return !(v.empty() || v == "0" || v == "n" || v == "no" || v == "f" || v == "false");
}

bool has_render_node(const std::filesystem::path &dri) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dri, ec), end; !ec && it != end; it.increment(ec)) {
    // A node the user may not open (no "render" group) leaves Mesa drawing in software too.
    if (it->path().filename().string().starts_with("renderD") &&
        ::access(it->path().c_str(), R_OK | W_OK) == 0)
      return true;
  }
  return false;
}

} // namespace

bool draw_without_compositing(const std::filesystem::path &dri, const char *libgl_always_software) {
  return mesa_true(libgl_always_software) || !has_render_node(dri);
}

} // namespace ozt::platform
