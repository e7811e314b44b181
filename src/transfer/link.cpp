#include "transfer/link.hpp"

#include <thread>

namespace ozt::transfer {

std::expected<Exchange, AppError>
Link::stream(Request request, const std::function<void(std::string_view piece)> &on_piece) {
  auto exchange = send(std::move(request));
  if (exchange && *exchange && (*exchange)->status >= 200 && (*exchange)->status <= 299) {
    on_piece((*exchange)->body);
    (*exchange)->body.clear();
  }
  return exchange;
}

std::expected<Answer, AppError> send_expecting_success(Link &link, Request request) {
  auto exchange = link.send(std::move(request));
  if (!exchange)
    return std::unexpected(exchange.error());
  if (!*exchange)
    return std::unexpected(network_failure(exchange->error()));
  if ((*exchange)->status < 200 || (*exchange)->status > 299)
    return std::unexpected(service_failure(**exchange));
  return std::move(**exchange);
}

void SleepPause::wait(std::chrono::seconds length) { std::this_thread::sleep_for(length); }

Request json_request(std::string method, std::string path, const Json &body) {
  Request request{std::move(method), std::move(path), {}, std::nullopt, std::nullopt};
  request.headers.emplace_back("content-type", "application/json");
  request.body = nlohmann::json(body).dump(); // the sorted form: keys ascend at every level
  return request;
}

std::expected<Json, std::string> decode_json(const Answer &answer) {
  if (answer.body_failure)
    return std::unexpected("error reading response body: " + answer.body_failure->text);
  try {
    return Json(nlohmann::json::parse(answer.body));
  } catch (const nlohmann::json::exception &e) {
    return std::unexpected(std::string("error decoding response body: ") + e.what());
  }
}

Json json_or_null(const Answer &answer) {
  auto parsed = decode_json(answer);
  return parsed ? std::move(*parsed) : Json(nullptr);
}

// TODO: forward to the session's network_error and server_error once they are on main; until
// then these word the records the same way.
AppError network_failure(const TransportFailure &failure) {
  return AppError::with_message(0, "network", "Can't reach Brivel OZT: " + failure.text);
}

AppError service_failure(const Answer &answer) {
  const auto body = json_or_null(answer);
  const Json *error = body.is_object() && body.contains("error") ? &body["error"] : nullptr;
  const bool has_error = error && error->is_object();
  std::string code = "http";
  if (has_error && error->contains("code") && (*error)["code"].is_string())
    code = (*error)["code"].get<std::string>();
  std::string message = "The server answered " + std::to_string(answer.status) + ".";
  if (has_error && error->contains("message") && (*error)["message"].is_string())
    message = (*error)["message"].get<std::string>();
  auto out = AppError::with_message(answer.status, code, std::move(message));
  if (code == "duplicate")
    out.duplicate_of =
        body.is_object() && body.contains("duplicateOf") ? body["duplicateOf"] : Json(nullptr);
  return out;
}

} // namespace ozt::transfer
