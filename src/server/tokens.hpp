#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "base/app_error.hpp"
#include "server/auth_state.hpp"
#include "server/keychain.hpp"
#include "support/json.hpp"

namespace ozt::server {

// A cached access token is used only while now + this margin is strictly before its expiry.
inline constexpr std::chrono::seconds kExpiryMargin{30};

// A usable access token and the server it belongs to (copies; the lock is released).
struct ServerToken {
  std::string server;
  std::string token;
};

// {401, "signed_out", "Signed out."}: how a lost session reaches the web interface.
[[nodiscard]] AppError signed_out();

// `access_token`: the cached token while it has more than 30 s to live, else a refresh first.
// Takes the session lock (waiting for earlier holders, a running refresh included), so many
// callers that find the token expiring cause one refresh. Failures: "signed_out" with no server
// or no stored refresh token, and those of refresh_session.
[[nodiscard]] std::expected<ServerToken, AppError> access_token(AuthState &auth,
                                                                Keychain &keychain);

// Trades the keychain's refresh token for a new pair and stores it. A refusal (400 or 401)
// deletes the item and drops the cached token ("signed_out"); other failures keep both.
// REQUIRES: the session guard is held.
[[nodiscard]] std::expected<void, AppError>
refresh_session(const AuthState::Guard &session, Keychain &keychain, const std::string &server);

// POSTs `body` (keys in ascending order) as JSON to server + path, without Authorization, and
// reads the answer as a TokenResponse. Holds no lock.
[[nodiscard]] std::expected<TokenResponse, AppError>
post_token(const std::string &server, const std::string &path, const Json &body);

// The strict reading of a token answer: an object with `accessToken` and `refreshToken` strings
// and `expiresIn` a non-negative whole number fitting 64 bits, none of them given twice; other
// members ignored. Failure: "bad_response" with the decoding text (never quoting the body).
[[nodiscard]] std::expected<TokenResponse, AppError> parse_token_response(std::string_view body);

} // namespace ozt::server
