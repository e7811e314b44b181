#include "app/web_launcher.hpp"

#include "app/unavailable.hpp"

namespace ozt::app {

TextResult open_web(Shell &, const std::string &) { return unavailable_text(); }

} // namespace ozt::app
