#include "drive/commands.hpp"

#include "app/unavailable.hpp"

namespace ozt::drive {

using app::unavailable;

CommandResult drive_allow(Shell &, const std::string &) {
  return unavailable();
}
CommandResult drive_path(Shell &, const std::string &, const std::string &) {
  return unavailable();
}
CommandResult drive_reveal(Shell &, const std::string &, const std::string &) {
  return unavailable();
}
CommandResult drive_status(Shell &, const std::string &) {
  return unavailable();
}
CommandResult drive_add(Shell &, const std::string &, const std::string &,
                        const std::string &) {
  return unavailable();
}
CommandResult drive_read(Shell &, const std::string &, const std::string &) {
  return unavailable();
}
CommandResult drive_write(Shell &, const std::string &, const std::string &,
                          const std::string &) {
  return unavailable();
}
CommandResult drive_fingerprint(Shell &, const std::string &,
                                const std::string &) {
  return unavailable();
}
CommandResult drive_text(Shell &, const std::string &, const std::string &) {
  return unavailable();
}

} // namespace ozt::drive
