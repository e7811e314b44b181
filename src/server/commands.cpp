/*
 * Answers each of these service commands with the app's unavailable result, ignoring the
 * arguments, so no request is built here.
 */
#include "server/commands.hpp"

#include "app/unavailable.hpp"

namespace ozt::server {

using app::unavailable;

CommandResult api_meta(Shell &, const std::string &) { return unavailable(); }
CommandResult api_request(Shell &, const std::string &, const std::string &,
                          const std::optional<Json> &) {
  return unavailable();
}
CommandResult api_fetch_file(Shell &, const std::string &) { return unavailable(); }

} // namespace ozt::server
