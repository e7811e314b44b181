#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/app_error.hpp"
#include "support/json.hpp"

namespace ozt::server {

using base::AppError;

// The program's version and the operating system's short name, as the service sees them.
inline constexpr const char *kAppVersion = "0.1.34";
inline constexpr const char *kPlatformName = "linux";
// "BrivelOZT-Desktop/<version> (<os>)", sent with every request of the native side.
extern const char *const kUserAgent;
const std::string &user_agent(); // the same text
// The total limit of one request, from sending until the whole answer body is in.
inline constexpr std::chrono::milliseconds kRequestLimit = std::chrono::seconds(120);

// The most bytes of one answer body that the client collects in memory: as much as one reply
// may carry to the page. Counted as the body arrives, so a larger one is never built.
inline constexpr std::uint64_t kMaxBodyBytes = std::uint64_t{1} << 29;

// One request. Header names are sent as given; the client adds the user agent.
struct HttpRequest {
  std::string method = "GET"; // sent as given (callers upper-case it)
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  // The body, sent with a Content-Length; nullopt sends none (POST, PUT and PATCH then carry
  // "Content-Length: 0", which servers in front of the service require).
  std::optional<std::string> body;
  // Alternatively a body pulled piece by piece (large uploads): fill `buffer` with at most
  // `size` bytes and answer how many; 0 ends it. Needs `body_size`. Runs on the sending thread.
  std::function<std::size_t(char *buffer, std::size_t size)> body_reader;
  std::uint64_t body_size = 0;
  // A collected answer body (not one streamed to a sink) past this many bytes, announced or
  // received, ends the transfer with HttpError::too_large.
  std::uint64_t max_body = kMaxBodyBytes;
  // The body or the URL carries a credential: a redirect to another origin is not followed.
  bool same_origin_redirects = false;
};

// The transport failed: no connection, TLS, the time limit, or a body that broke off.
struct HttpError {
  std::string text; // the client's description
  bool timed_out = false;
  bool too_large = false;    // the body passed HttpRequest::max_body
  bool bad_redirect = false; // a redirect was refused (see redirect_refusal)
};

// An answer: status and headers, then the body as far as it arrived.
struct HttpResponse {
  std::uint16_t status = 0;
  // Names lower-cased, values trimmed, in the order received (of the last answer after redirects).
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body; // the whole body, unless it was streamed to a sink
  // Set when the answer's head arrived but its body broke off (dropped, timed out, refused by the
  // sink). `body` then holds what came.
  std::optional<HttpError> body_error;

  // The first value of the named header (case-insensitive name), if any.
  [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
  bool ok() const { return status >= 200 && status <= 299; }
};

// The `body_error` of a body whose sink stopped it.
inline constexpr const char *kRefusedBySink = "the body was refused by its reader";

// Receives a body piece by piece instead of collecting it (streamed answers, downloads).
struct BodySink {
  // Called once the final answer's status and headers are in. Answer true to stream the body to
  // `on_piece`, false to collect it into HttpResponse::body as usual (e.g. for an error answer).
  std::function<bool(const HttpResponse &head)> on_head;
  // Called for each piece in order; answer false to stop the transfer (then `body_error` is set).
  std::function<bool(std::string_view piece)> on_piece;
};

// Why a redirect from `from` to `location` (a Location header's text, maybe relative) must not
// be followed, or nullopt when it may: never from https to another scheme, and with
// `same_origin` never to another scheme, host or port. The reason never quotes the address.
[[nodiscard]] std::optional<std::string>
redirect_refusal(std::string_view from, std::string_view location, bool same_origin);

// An HTTP client for one request: the program's user agent, a total time limit, redirects
// followed (http and https only, at most 10, as redirect_refusal allows), TLS certificates
// verified. A header holding a control character is never sent: the request then fails before
// any connection. Not shared: make a new one per request. Safe to use from any thread.
class HttpClient {
public:
  explicit HttpClient(std::chrono::milliseconds limit);
  HttpClient(HttpClient &&) noexcept;
  HttpClient &operator=(HttpClient &&) noexcept;
  ~HttpClient();

  // Sends the request and waits for the whole answer (any status). Fails only when no answer
  // head arrived; a body that breaks off is reported in HttpResponse::body_error.
  [[nodiscard]] std::expected<HttpResponse, HttpError> send(const HttpRequest &request,
                                                            const BodySink *sink = nullptr);

private:
  std::chrono::milliseconds limit_;
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

// Whether `text` is made only of visible ASCII (33 to 126): what a token may hold to be sent.
[[nodiscard]] bool is_token_text(std::string_view text);

// `http_client`: a fresh client with the given total limit (120 s unless a caller needs longer,
// as the multipart post and streamed answers do).
[[nodiscard]] HttpClient http_client(std::chrono::milliseconds limit = kRequestLimit);

// Sets up libcurl and its TLS library, which the first client otherwise does while a command
// waits for it. Sends nothing. Any thread.
void warm_http();

// {0, "network", "Can't reach Brivel OZT: <the client's text>"}.
[[nodiscard]] AppError network_error(const HttpError &error);
// The AppError of a non-2xx answer: the service's error code and message where its body has
// them, else "http" and "The server answered <status>."; duplicateOf only for "duplicate".
[[nodiscard]] AppError server_error(const HttpResponse &answer);

// The URL of `path` on `server` as a browser's URL parser would send it: the fragment dropped,
// and spaces, controls, non-ASCII bytes and the few marks a URL may not carry bare
// percent-encoded (in the path: " # < > ? ` { }; in the query: " # < > '). "%" stays as it is.
[[nodiscard]] std::string join_url(const std::string &server, std::string_view path);

// `method` to join_url(server, path) with "Authorization: Bearer <token>": the one place the
// bearer header is written (authed_request and send_authed build on it).
[[nodiscard]] HttpRequest bearer_request(std::string method, const std::string &server,
                                         std::string_view path, const std::string &token);

// Sends method + join_url(server, path) with "Authorization: Bearer <token>" and, when given, the
// body as JSON (keys in ascending order). Any answer is returned whatever its status; a transport
// failure is network_error. No retry. A `sink` receives the body as HttpClient::send says.
[[nodiscard]] std::expected<HttpResponse, AppError>
send_authed(const std::string &method, const std::string &server, const std::string &path,
            const std::string &token, const std::optional<Json> &body,
            const BodySink *sink = nullptr);

// The body parsed as JSON, free-form objects with their keys in ascending byte order. Failure:
// "bad_response" with the decoding text (it names a byte position, never the body's content,
// which may hold tokens).
[[nodiscard]] std::expected<Json, AppError> decode_json(std::string_view body);
// The value's JSON text with every object's keys in ascending byte order.
[[nodiscard]] std::string encode_json(const Json &value);

} // namespace ozt::server
