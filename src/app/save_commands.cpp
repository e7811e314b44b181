#include "app/save_commands.hpp"

#include "app/unavailable.hpp"

namespace ozt::app {

CommandResult save_text_file(Shell &, const std::string &, const std::string &) {
  return unavailable();
}
CommandResult save_bytes_file(Shell &, const std::string &, const std::vector<std::uint8_t> &) {
  return unavailable();
}

} // namespace ozt::app
