#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/app_error.hpp"
#include "server/http.hpp"
#include "support/json.hpp"

namespace ozt::transfer {

using base::AppError;

// One request to the signed-in server as the transfer side builds it; the bearer header is the
// link's business.
struct Request {
  std::string method;
  std::string path; // begins with "/", appended to the server origin as it stands
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  std::optional<std::chrono::milliseconds> timeout; // in place of the client's total limit
};

// A received answer; `body_error` is set when its body broke off after the status.
using Answer = server::HttpResponse;
// Why no answer came: the HTTP client's own description.
using Exchange = std::expected<Answer, server::HttpError>;

// How the transfer commands reach the service. The outer failure is the token's (no session, a
// refused refresh) and ends a command at once; the inner one is the transport's.
class Link {
public:
  virtual ~Link() = default;
  // Takes a fresh access token, then sends the request and reads the whole answer.
  [[nodiscard]] virtual std::expected<Exchange, AppError> send(Request request) = 0;
  // The same, but the body of a 2xx answer goes to `on_piece` as it arrives instead of into the
  // answer; any other answer is collected whole. `on_piece` answers false to stop the transfer,
  // which then ends with a `body_error`. This default hands the body over in one piece.
  [[nodiscard]] virtual std::expected<Exchange, AppError>
  stream(Request request, const std::function<bool(std::string_view piece)> &on_piece);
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

// The answer's body as JSON, keys of free-form objects ascending; "bad_response" says why it is
// not JSON or did not arrive whole.
[[nodiscard]] std::expected<Json, AppError> answer_json(const Answer &answer);
// The body as JSON, or null when it is not JSON or did not arrive whole.
Json answer_json_or_null(const Answer &answer);

} // namespace ozt::transfer
