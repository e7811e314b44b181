/*
 * Builds a request under the current sign-in and sends it, whole or with its body handed on in
 * pieces. Failing to build the request is the outer error; a failed transfer stays inside the
 * Exchange.
 */
#include "transfer/service_link.hpp"

#include "transfer/transfer.hpp"

namespace ozt::transfer {

std::expected<Exchange, AppError> ServiceLink::exchange(Request request,
                                                        const server::BodySink *sink) {
  auto built = authed_request(auth_, keychain_, std::move(request.method), request.path,
                              request.timeout.value_or(limit_));
  if (!built)
    return std::unexpected(built.error());
  // Appended after whatever headers `authed_request` set, so those stay in place.
  for (auto &header : request.headers)
    built->request.headers.push_back(std::move(header));
  built->request.body = std::move(request.body);
  return built->client.send(built->request, sink);
}

std::expected<Exchange, AppError> ServiceLink::send(Request request) {
  return exchange(std::move(request), nullptr);
}

std::expected<Exchange, AppError>
ServiceLink::stream(Request request, const std::function<bool(std::string_view piece)> &on_piece) {
  // Only a 2xx body is streamed; an error answer is collected whole for its error record.
  const server::BodySink sink{[](const server::HttpResponse &head) { return head.ok(); }, on_piece};
  // The sink lives in this frame, so its address holds only until the exchange returns.
  return exchange(std::move(request), &sink);
}

} // namespace ozt::transfer
