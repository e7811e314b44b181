#include "app/update_settings.hpp"

#include <system_error>

#include "app/context.hpp"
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
  settings.user_agent = server::kUserAgent;
  // The resolved path of the running program: a link to it stays a link to the new one.
  std::error_code ec;
  settings.target = std::filesystem::read_symlink("/proc/self/exe", ec);
  return settings;
}

} // namespace ozt::app
