#include "update/update_settings.hpp"

#include <system_error>

#include "base/context.hpp"
#include "server/http.hpp"

namespace ozt::app {

UpdateSettings compiled_update_settings() {
  const AppContext context = make_app_context();
  UpdateSettings settings;
  // The configuration names one endpoint; a missing one fails the facility's set-up.
  if (!context.updater.endpoints.empty())
    settings.endpoint = context.updater.endpoints.front();
  settings.pubkey = context.updater.pubkey;
  settings.current_version = context.identity.version;
  settings.user_agent = server::user_agent();
  settings.target = installed_program_path();
  return settings;
}

const std::filesystem::path &installed_program_path() {
  // Resolved: a link to the program stays a link, now to the new one.
  static const std::filesystem::path path = [] {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec);
  }();
  return path;
}

} // namespace ozt::app
