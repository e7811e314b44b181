#include "server/default_server.hpp"

#include <cstdlib>

#include "base/context.hpp"
#include "server/origin.hpp"

namespace ozt::server {

std::string default_server() {
  // An address the sign-in would refuse (plain http to another host, no scheme) is ignored
  // rather than handed to the page.
  if (const char *named = std::getenv(kServerVariable); named && *named) {
    if (auto origin = server::server_origin(named))
      return *origin;
  }
  return base::compiled_default_server();
}

} // namespace ozt::server
