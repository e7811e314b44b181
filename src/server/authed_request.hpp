#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "base/app_error.hpp"
#include "server/auth_state.hpp"
#include "server/http.hpp"
#include "server/keychain.hpp"

namespace ozt::server {

using base::AppError;

// An unsent request to the signed-in server and the fresh client that will send it.
struct AuthedRequest {
  HttpClient client;
  HttpRequest request;
};

// The one way a request to the signed-in server is made: takes the server and a valid access
// token (refreshing it when it is about to expire) and builds `method` to the origin followed by
// `path` with the bearer header, on a new client with the total `limit`. The caller adds headers
// and a body and sends it. The session lock is held only while the token is taken. Fails as
// access_token does, before any connection. A 401 answer is the caller's like any other status;
// nothing here sends a request a second time.
[[nodiscard]] std::expected<AuthedRequest, AppError>
authed_request(AuthState &auth, Keychain &keychain, std::string method, std::string_view path,
               std::chrono::milliseconds limit = kRequestLimit);

} // namespace ozt::server
