#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>
#include <system_error>

#include "base/app_error.hpp"
#include "server/auth_state.hpp"
#include "server/http.hpp"
#include "server/keychain.hpp"

namespace ozt::transfer {

using base::AppError;

// Files sent by an upload or a multipart post may be at most this large (100 MiB).
inline constexpr std::uint64_t kMaxSendBytes = 104'857'600;

// An unsent request to the signed-in server and the fresh client that will send it.
struct AuthedRequest {
  server::HttpClient client;
  server::HttpRequest request;
};

// Takes the server and a valid access token (refreshing it when it is about to expire) and
// builds `method` to the origin followed by `path` with the bearer header, on a new client with
// the total `limit`. The caller adds headers and a body and sends it. The session lock is held
// only while the token is taken. Fails as access_token does, before any connection.
[[nodiscard]] std::expected<AuthedRequest, AppError>
authed_request(server::AuthState &auth, server::Keychain &keychain, std::string method,
               std::string_view path, std::chrono::milliseconds limit = server::kRequestLimit);

// Refuses every path but the service's desktop interface: the first 8 bytes must be exactly
// "/api/v1/". Nothing else about the path is examined.
[[nodiscard]] std::expected<void, AppError> api_path_check(std::string_view path);

// The media type of a file path by its extension, from a fixed table of 20; anything else is
// "application/octet-stream".
std::string_view mime_for(std::string_view path);

// The path's last component as text (invalid UTF-8 replaced by U+FFFD), or "file" when it has
// none (the path is "/" or ends in "..").
std::string file_name_text(std::string_view path);

// status 0, "file" and the system's text of the failure.
[[nodiscard]] AppError file_error(std::error_code error);

} // namespace ozt::transfer
