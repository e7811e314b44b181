#include "app/web_launcher.hpp"

#include "server/auth_state.hpp"
#include "server/default_server.hpp"
#include "server/sign_in.hpp"

namespace ozt::app {

base::TextResult open_web(base::Shell &shell, server::AuthState &auth, const std::string &path) {
  // With the origin in front, a path that starts with one "/" cannot name another host.
  if (path.empty() || path[0] != '/' || path.starts_with("//"))
    return std::unexpected(std::string("Only Brivel OZT pages can be opened."));
  std::string origin;
  {
    auto session = auth.lock();
    origin = session->server;
  }
  if (origin.empty())
    origin = server::default_server();
  // The address is passed as it stands: the page's query is the page's business.
  if (auto launched = server::open_external(shell, origin + path); !launched)
    return std::unexpected(launched.error());
  return Json(nullptr);
}

} // namespace ozt::app
