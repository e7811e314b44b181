#include "update/settings.hpp"

#include "base/context.hpp"
#include "platform/program_file.hpp"
#include "server/http.hpp"

namespace ozt::update {

UpdateSettings compiled_update_settings() {
  const base::AppContext context = base::make_app_context();
  UpdateSettings settings;
  // The configuration names one endpoint; a missing one fails the facility's set-up.
  if (!context.updater.endpoints.empty())
    settings.endpoint = context.updater.endpoints.front();
  settings.pubkey = context.updater.pubkey;
  settings.current_version = context.identity.version;
  settings.user_agent = server::user_agent();
  settings.target = platform::installed_program_path();
  return settings;
}

} // namespace ozt::update
