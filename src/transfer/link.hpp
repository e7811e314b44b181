#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_error.hpp"
#include "support/json.hpp"

namespace ozt::transfer {

using app::AppError;

// One request to the signed-in server as the transfer side builds it; the bearer header is the
// link's business.
struct Request {
  std::string method;
  std::string path; // begins with "/", appended to the server origin as it stands
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  std::optional<std::chrono::milliseconds> timeout; // in place of the client's total limit
};

// Why no answer came, or why its body broke off: the HTTP client's own description.
struct TransportFailure {
  std::string text;
};

// A received answer: its status and its body, which may have broken off after the status.
struct Answer {
  std::uint16_t status = 0;
  std::string body;                             // what arrived
  std::optional<TransportFailure> body_failure; // set when the body did not arrive whole
};

using Exchange = std::expected<Answer, TransportFailure>;

// How the transfer commands reach the service. The outer failure is the token's (no session, a
// refused refresh) and ends a command at once; the inner one is the transport's.
class Link {
public:
  virtual ~Link() = default;
  // Takes a fresh access token, then sends the request and reads the whole answer.
  virtual std::expected<Exchange, AppError> send(Request request) = 0;
  // The same, but the body of a 2xx answer goes to `on_piece` as it arrives instead of into the
  // answer; any other answer is collected whole. This default hands it over in one piece.
  virtual std::expected<Exchange, AppError>
  stream(Request request, const std::function<void(std::string_view piece)> &on_piece);
};

// Waits between attempts. Tests give one that records the pauses and returns at once.
class Pause {
public:
  virtual ~Pause() = default;
  virtual void wait(std::chrono::seconds length) = 0;
};

// Sleeps on the calling task thread; the task pool starts another thread for other commands.
class SleepPause final : public Pause {
public:
  void wait(std::chrono::seconds length) override;
};

// Sends and wants a 2xx answer: no token is the token's failure, no answer is "network", any
// other status the service's error record.
[[nodiscard]] std::expected<Answer, AppError> send_expecting_success(Link &link, Request request);

// A JSON body with "content-type: application/json"; objects keep their keys in ascending order.
Request json_request(std::string method, std::string path, const Json &body);

// Parses an answer's body, keys of free-form objects ascending; the text says why it is not JSON
// or did not arrive whole.
std::expected<Json, std::string> decode_json(const Answer &answer);
// The body parsed as JSON, or null when it is not JSON or did not arrive whole.
Json json_or_null(const Answer &answer);

// status 0, "network", "Can't reach Brivel OZT: " and the client's description.
AppError network_failure(const TransportFailure &failure);
// The service's error record from a non-2xx answer.
AppError service_failure(const Answer &answer);

} // namespace ozt::transfer
