/*
 * Turns the session's token into a ready request: a token error is passed on before a client is
 * made, and the request goes to the server that came with the token.
 */
#include "server/authed_request.hpp"

#include <utility>

#include "server/tokens.hpp"

namespace ozt::server {

std::expected<AuthedRequest, AppError> authed_request(AuthState &auth, Keychain &keychain,
                                                      std::string method, std::string_view path,
                                                      std::chrono::milliseconds limit) {
  const auto token = access_token(auth, keychain);
  if (!token)
    return std::unexpected(token.error());
  return AuthedRequest{http_client(limit),
                       bearer_request(std::move(method), token->server, path, token->token)};
}

} // namespace ozt::server
