/*
 * Supplies access tokens, renewing them with the refresh token held in the keychain. access_token
 * answers from the session while it can and otherwise calls refresh_session, which sends the
 * stored token through post_token and hands the parsed pair to store_session. The session guard
 * stays held across that network exchange, so a caller that waited for it finds the renewed token.
 * Answers that cannot be decoded become "bad_response" with status 0, which keeps them apart from
 * a refusal by status.
 */
#include "server/tokens.hpp"

#include <set>

#include <nlohmann/json.hpp>

#include "server/http.hpp"
#include "support/bounded_json.hpp"

namespace ozt::server {
namespace {

const char *const kDecodeError = "error decoding response body: ";

[[nodiscard]] std::unexpected<AppError> decode_failure(const std::string &what) {
  return std::unexpected(AppError::with_message(0, "bad_response", kDecodeError + what));
}

} // namespace

AppError signed_out() { return AppError::make(401, "signed_out", "Signed out."); }

std::expected<ServerToken, AppError> access_token(AuthState &auth, Keychain &keychain) {
  auto session = auth.lock();
  if (session->server.empty())
    return std::unexpected(signed_out());
  // With the 30 s margin, a token expiring at 130 is still used at 99 but renewed at 100, as 130 <
  // 130 fails.
  if (session->access && session.now() + kExpiryMargin < session->access->expires_at)
    return ServerToken{session->server, session->access->token};
  // A copy, so the name passed by reference does not alias the session that store_session is
  // given.
  const std::string server = session->server;
  if (auto refreshed = refresh_session(session, keychain, server); !refreshed)
    return std::unexpected(refreshed.error());
  // A successful refresh must leave access filled, since it is dereferenced here.
  return ServerToken{session->server, session->access->token};
}

std::expected<void, AppError> refresh_session(const AuthState::Guard &session, Keychain &keychain,
                                              const std::string &server) {
  auto stored = keychain_read(keychain, server);
  if (!stored)
    return std::unexpected(stored.error());
  // The read worked but found no item, which means signed out rather than a keychain error.
  if (!*stored)
    return std::unexpected(signed_out());
  Json body = Json::object();
  body["refreshToken"] = **stored;
  auto answer = post_token(server, "/api/v1/auth/refresh", body);
  if (answer)
    return store_session(session, keychain, server, *answer);
  const auto status = answer.error().status;
  if (status == 400 || status == 401) {
    // The service refused the refresh token: it is worthless, and so is the cached access.
    keychain_delete(keychain, server);
    session->access.reset();
    return std::unexpected(signed_out());
  }
  return std::unexpected(answer.error());
}

std::expected<TokenResponse, AppError> post_token(const std::string &server,
                                                  const std::string &path, const Json &body) {
  HttpRequest request;
  request.method = "POST";
  request.url = server + path;
  request.headers.emplace_back("Content-Type", "application/json");
  request.body = encode_json(body);
  request.same_origin_redirects = true; // the body is a code or a refresh token
  auto answer = http_client().send(request);
  if (!answer && answer.error().bad_redirect)
    return std::unexpected(AppError::with_message(0, "bad_response", answer.error().text));
  if (!answer)
    return std::unexpected(network_error(answer.error()));
  // The status is judged before body_error, so a 401 whose body could not be read goes through
  // server_error and not out as a "bad_response".
  if (!answer->ok())
    return std::unexpected(server_error(*answer));
  if (answer->body_error)
    return std::unexpected(AppError::with_message(0, "bad_response", answer->body_error->text));
  return parse_token_response(answer->body);
}

std::expected<TokenResponse, AppError> parse_token_response(std::string_view body) {
  static const std::set<std::string> kMembers = {"accessToken", "refreshToken", "expiresIn"};
  std::set<std::string> seen;
  std::string duplicate;
  // Nothing too deep is kept, so nothing too deep reaches a recursive walk.
  auto parsed =
      support::parse_bounded_json(body, support::kMaxJsonDepth, [&](const std::string &key) {
        // Repeats must be caught while parsing, as the finished object holds one value per key.
        // The insert fails on a key's second appearance, and only the first name found repeated is
        // kept for the message.
        if (kMembers.contains(key) && !seen.insert(key).second && duplicate.empty())
          duplicate = key;
      });
  // Only picks a clearer text: an empty body fails to parse anyway.
  if (!parsed && body.empty())
    return decode_failure("the body is empty");
  if (!parsed)
    return decode_failure(parsed.error().text);
  const nlohmann::json &doc = *parsed;
  if (!doc.is_object())
    return decode_failure("invalid type: expected struct TokenResponse");
  if (!duplicate.empty())
    return decode_failure("duplicate field `" + duplicate + "`");
  TokenResponse out;
  for (const char *name : {"accessToken", "refreshToken", "expiresIn"}) {
    const auto member = doc.find(name);
    if (member == doc.end())
      return decode_failure(std::string("missing field `") + name + "`");
    const std::string key = name;
    if (key == "expiresIn") {
      // 3600 parses as unsigned; -5, 1.5 and 20000000000000000000 do not, the last becoming a
      // double because it exceeds 64 bits, so all three are refused.
      if (member->is_number_unsigned()) {
        out.expires_in = member->get<std::uint64_t>();
      } else if (member->is_number_integer() && member->get<std::int64_t>() == 0) {
        out.expires_in = 0; // "-0" is zero, not a negative count
      } else {
        return decode_failure("invalid type for `expiresIn`, expected u64");
      }
    } else if (!member->is_string()) {
      return decode_failure("invalid type for `" + key + "`, expected a string");
    } else {
      (key == "accessToken" ? out.access_token : out.refresh_token) = member->get<std::string>();
    }
  }
  // The access token becomes a header and the refresh token a credential of later bodies: a
  // control character could add headers of the service's choosing, a NUL cut the credential.
  if (!is_token_text(out.access_token))
    return decode_failure("`accessToken` holds a character that is not visible ASCII");
  if (!is_token_text(out.refresh_token))
    return decode_failure("`refreshToken` holds a character that is not visible ASCII");
  return out;
}

} // namespace ozt::server
