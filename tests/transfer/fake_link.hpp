#pragma once

#include <functional>
#include <string>
#include <vector>

#include "transfer/link.hpp"

namespace ozt::transfer::testing {

// A Link that answers every request with one canned answer, delivered in the given pieces when
// streamed, and keeps the requests it saw.
class CannedLink final : public Link {
public:
  std::uint16_t status = 200;
  std::vector<std::string> pieces;            // the body, as it arrives
  std::optional<server::HttpError> no_answer; // the transport fails before any answer
  std::optional<std::string> body_error;      // the body breaks off after the pieces
  std::optional<AppError> no_token;
  std::vector<Request> requests;

  std::expected<Exchange, AppError> send(Request request) override {
    std::string body;
    auto exchange = stream(std::move(request), [&](std::string_view piece) {
      body += piece;
      return true;
    });
    if (exchange && *exchange)
      (*exchange)->body.insert(0, body);
    return exchange;
  }

  std::expected<Exchange, AppError>
  stream(Request request, const std::function<bool(std::string_view)> &on_piece) override {
    requests.push_back(std::move(request));
    if (no_token)
      return std::unexpected(*no_token);
    if (no_answer)
      return Exchange(std::unexpected(*no_answer));
    Answer answer{.status = status, .body = {}, .body_error = {}};
    if (body_error)
      answer.body_error = server::HttpError{*body_error};
    for (const auto &piece : pieces) {
      if (status < 200 || status > 299) {
        answer.body += piece;
      } else if (!on_piece(piece)) {
        answer.body_error = server::HttpError{server::kRefusedBySink};
        break;
      }
    }
    return Exchange(std::move(answer));
  }
};

} // namespace ozt::transfer::testing
