#pragma once

#include <chrono>

#include "server/auth_state.hpp"
#include "server/keychain.hpp"
#include "transfer/link.hpp"

namespace ozt::transfer {

// The Link to the signed-in server: every request takes its token afresh through
// `authed_request` and goes out on a client of its own, with the request's time limit or
// `limit`. No request is sent a second time after a 401.
class ServiceLink final : public Link {
public:
  ServiceLink(server::AuthState &auth, server::Keychain &keychain,
              std::chrono::milliseconds limit = server::kRequestLimit)
      : auth_(auth), keychain_(keychain), limit_(limit) {}

  [[nodiscard]] std::expected<Exchange, AppError> send(Request request) override;
  [[nodiscard]] std::expected<Exchange, AppError>
  stream(Request request, const std::function<bool(std::string_view piece)> &on_piece) override;

private:
  [[nodiscard]] std::expected<Exchange, AppError> exchange(Request request,
                                                           const server::BodySink *sink);

  server::AuthState &auth_;
  server::Keychain &keychain_;
  std::chrono::milliseconds limit_;
};

} // namespace ozt::transfer
