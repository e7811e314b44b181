#pragma once

#include <string>

namespace ozt::server {

// The environment variable that names another default server for a run (a local trial service).
inline constexpr const char *kServerVariable = "OZT_SERVER";

// The server used while none is signed in or chosen: the origin that OZT_SERVER names when it is
// a valid server address, else the compiled-in one. Both the page and `open_web` use it.
std::string default_server();

} // namespace ozt::server
