#include "app/window_commands.hpp"

#include "app/unavailable.hpp"

namespace ozt::app {

TextResult open_case(Shell &, const std::string &, const std::string &) {
  return unavailable_text();
}
TextResult open_item(Shell &, const std::string &, const std::string &, const std::string &,
                     const std::string &) {
  return unavailable_text();
}
TextResult show_cases(Shell &) { return unavailable_text(); }
TextResult open_prefs(Shell &, const std::optional<std::string> &,
                      const std::optional<std::string> &) {
  return unavailable_text();
}
TextResult open_new_case(Shell &) { return unavailable_text(); }
TextResult print_window(Shell &, const Caller &) { return unavailable_text(); }

} // namespace ozt::app
