#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "base/app_error.hpp"

namespace ozt::server {

using base::AppError;

// `server_origin`: the origin of a server address as a WHATWG URL parser reads it: scheme,
// "://", host (lower-cased, IDN as punycode, IPv4 dotted, IPv6 bracketed) and ":port" only when
// not the scheme's default; credentials, path, query and fragment dropped. Only https, or http to
// "localhost" or "127.0.0.1", is accepted. Failures are status 0, code "bad_server":
// "That server address isn't valid." or "The server must use https.".
[[nodiscard]] std::expected<std::string, AppError> server_origin(std::string_view address);

} // namespace ozt::server
