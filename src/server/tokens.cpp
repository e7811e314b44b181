#include "server/tokens.hpp"

#include <set>

#include <nlohmann/json.hpp>

#include "base/shell.hpp"
#include "server/http.hpp"
#include "support/bounded_json.hpp"

namespace ozt::server {
namespace {

const char *const kDecodeError = "error decoding response body: ";

std::unexpected<std::string> decode_failure(const std::string &what) {
  return std::unexpected(kDecodeError + what);
}

} // namespace

AppError signed_out() { return AppError::make(401, "signed_out", "Signed out."); }

std::expected<ServerToken, AppError> access_token(AuthState &auth, Keychain &keychain) {
  auto session = auth.lock();
  if (session->server.empty())
    return std::unexpected(signed_out());
  if (session->access && session.now() + kExpiryMargin < session->access->expires_at)
    return ServerToken{session->server, session->access->token};
  const std::string server = session->server;
  if (auto refreshed = refresh_session(session, keychain, server); !refreshed)
    return std::unexpected(refreshed.error());
  return ServerToken{session->server, session->access->token};
}

std::expected<ServerToken, AppError> access_token(app::Shell &shell) {
  return access_token(shell.auth(), shell.keychain());
}

std::expected<void, AppError> refresh_session(const AuthState::Guard &session, Keychain &keychain,
                                              const std::string &server) {
  auto stored = keychain_read(keychain, server);
  if (!stored)
    return std::unexpected(stored.error());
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
  auto answer = http_client().send(request);
  if (!answer)
    return std::unexpected(network_error(answer.error()));
  if (!answer->ok())
    return std::unexpected(server_error(*answer));
  if (answer->body_error)
    return std::unexpected(AppError::with_message(0, "bad_response", *answer->body_error));
  auto tokens = parse_token_response(answer->body);
  if (!tokens)
    return std::unexpected(AppError::with_message(0, "bad_response", tokens.error()));
  return std::move(*tokens);
}

std::expected<TokenResponse, std::string> parse_token_response(std::string_view body) {
  static const std::set<std::string> kMembers = {"accessToken", "refreshToken", "expiresIn"};
  std::set<std::string> seen;
  std::string duplicate;
  bool too_deep = false;
  const auto watch = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json &parsed) {
    // Nothing this deep is kept, so nothing this deep reaches a recursive walk.
    if ((event == nlohmann::json::parse_event_t::object_start ||
         event == nlohmann::json::parse_event_t::array_start) &&
        static_cast<std::size_t>(depth) >= support::kMaxJsonDepth) {
      too_deep = true;
      return false;
    }
    if (depth == 1 && event == nlohmann::json::parse_event_t::key) {
      const auto &key = parsed.get_ref<const std::string &>();
      if (kMembers.contains(key) && !seen.insert(key).second && duplicate.empty())
        duplicate = key;
    }
    return true;
  };
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(body, watch);
  } catch (const nlohmann::json::parse_error &e) {
    if (body.empty())
      return decode_failure("the body is empty");
    return decode_failure("invalid JSON at byte " + std::to_string(e.byte));
  } catch (const nlohmann::json::out_of_range &) {
    return decode_failure("a number too large for JSON");
  }
  if (too_deep)
    return decode_failure("nesting deeper than " + std::to_string(support::kMaxJsonDepth) +
                          " levels");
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
  return out;
}

} // namespace ozt::server
