#include "transfer/stream.hpp"

#include "transfer/event_stream.hpp"

namespace ozt::transfer {

void emit_stream(Shell &shell, const std::string &id, const std::string &event, const Json &data) {
  Json payload = Json::object();
  payload["id"] = id;
  payload["event"] = event;
  payload["data"] = data;
  try {
    shell.emit_all("stream", payload);
  } catch (...) {
    // An event that cannot be delivered must not end the stream.
  }
}

CommandResult relay_stream(Shell &shell, Link &link, const std::string &id, const std::string &path,
                           const Json &body, std::chrono::milliseconds limit) {
  auto request = json_request("POST", path, body);
  request.headers.emplace_back("accept", "text/event-stream");
  request.timeout = limit;
  EventStreamReader reader;
  auto exchange = link.stream(std::move(request), [&](std::string_view piece) {
    for (const auto &block : reader.feed(piece))
      emit_stream(shell, id, block.event, block.data);
    return !reader.overflowed();
  });
  if (!exchange)
    return std::unexpected(exchange.error());
  if (!*exchange)
    return std::unexpected(server::network_error(exchange->error()));
  // Like a stream that breaks off: no "end", and the page learns why from the answer.
  if (reader.overflowed())
    return std::unexpected(AppError::with_message(0, "bad_response",
                                                  "The service sent an event over " +
                                                      std::to_string(kMaxBlockBytes >> 20) +
                                                      " MB; the stream was stopped."));
  const auto &answer = **exchange;
  if (answer.status < 200 || answer.status > 299) {
    auto refused = server::server_error(answer);
    Json data = Json::object();
    data["error"] = refused.message;
    emit_stream(shell, id, "error", data);
    return std::unexpected(std::move(refused));
  }
  if (answer.body_error)
    return std::unexpected(server::network_error(*answer.body_error));
  // A block left without its closing blank line is dropped.
  emit_stream(shell, id, "end", nullptr);
  return nullptr;
}

} // namespace ozt::transfer
