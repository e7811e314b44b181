#include "server/commands.hpp"

#include "app/unavailable.hpp"

namespace ozt::server {

using app::unavailable;

CommandResult auth_restore(Shell &, const std::string &) { return unavailable(); }
CommandResult auth_sign_out(Shell &) { return unavailable(); }
CommandResult lock_idle(Shell &) { return unavailable(); }
CommandResult api_meta(Shell &, const std::string &) { return unavailable(); }
CommandResult api_request(Shell &, const std::string &, const std::string &,
                          const std::optional<Json> &) {
  return unavailable();
}
CommandResult api_fetch_file(Shell &, const std::string &) { return unavailable(); }

} // namespace ozt::server
