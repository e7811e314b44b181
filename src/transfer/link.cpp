/*
 * Carries requests over a Link and sorts the outcomes into one AppError. A request built by
 * json_request goes through send_expecting_success, and its answer through answer_json, which is
 * where a broken-off body is finally reported.
 */
#include "transfer/link.hpp"

#include <thread>

namespace ozt::transfer {

std::expected<Exchange, AppError>
Link::stream(Request request, const std::function<bool(std::string_view piece)> &on_piece) {
  auto exchange = send(std::move(request));
  if (exchange && *exchange && (*exchange)->ok()) {
    // A refusing sink is recorded only if the body has no error yet, so an earlier transport error
    // keeps its own text. A 404 skips this block and keeps its body for the error record.
    if (!on_piece((*exchange)->body) && !(*exchange)->body_error)
      (*exchange)->body_error = server::HttpError{server::kRefusedBySink};
    (*exchange)->body.clear();
  }
  return exchange;
}

std::expected<Answer, AppError> send_expecting_success(Link &link, Request request) {
  auto exchange = link.send(std::move(request));
  if (!exchange)
    return std::unexpected(exchange.error());
  if (!*exchange)
    return std::unexpected(server::network_error(exchange->error()));
  if (!(*exchange)->ok())
    return std::unexpected(server::server_error(**exchange));
  // A 2xx answer whose body broke off still passes here with body_error set; callers that need the
  // body must look at it.
  return std::move(**exchange);
}

void SleepPause::wait(std::chrono::seconds length) { std::this_thread::sleep_for(length); }

Request json_request(std::string method, std::string path, const Json &body) {
  Request request{std::move(method), std::move(path), {}, std::nullopt, std::nullopt};
  request.headers.emplace_back("content-type", "application/json");
  request.body = server::encode_json(body);
  return request;
}

std::expected<Json, AppError> answer_json(const Answer &answer) {
  // Tested before decoding, because a cut-off body could still happen to parse.
  if (answer.body_error)
    return std::unexpected(AppError::with_message(
        0, "bad_response", "error reading response body: " + answer.body_error->text));
  return server::decode_json(answer.body);
}

Json answer_json_or_null(const Answer &answer) {
  auto parsed = answer_json(answer);
  return parsed ? std::move(*parsed) : Json(nullptr);
}

} // namespace ozt::transfer
