/*
 * Sends HTTP requests through libcurl and turns the outcome into an answer, an HttpError or an
 * AppError. HttpClient::send sets up one transfer and blocks while curl calls on_header, on_body
 * and on_read, which share a Transfer on send's stack. The header callback judges redirects and
 * picks where the body goes: to the caller's sink, or into memory up to max_body. The helpers
 * after send build bearer requests and their URLs, and read and write JSON; send_authed joins them
 * for one call on a fresh client.
 */
#include "server/http.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <tuple>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "support/bounded_json.hpp"

namespace ozt::server {

// A literal, so that it is ready before any other file's start-up code reads it.
const char *const kUserAgent = "BrivelOZT-Desktop/0.1.34 (linux)";

const std::string &user_agent() {
  static const std::string agent = kUserAgent;
  return agent;
}

namespace {

// Given to curl as its redirect limit; one redirect more makes send fail with an HttpError rather
// than return the redirect answer.
constexpr long kRedirectLimit = 10;

std::string lower(std::string_view text) {
  std::string out(text);
  // Taken as unsigned char because std::tolower is undefined for negative values, which a plain
  // char above 0x7F may be.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trim(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && space(text.back()))
    text.remove_suffix(1);
  return text;
}

// A redirect status without a Location leads nowhere, so it counts as a final answer.
bool is_followed_redirect(const HttpResponse &head) {
  const auto s = head.status;
  return (s == 301 || s == 302 || s == 303 || s == 307 || s == 308) && head.header("location");
}

// Whether a header may go out as given: a name of visible ASCII without ":", a value without
// line breaks, NUL or other controls but the tab.
bool is_sendable_header(std::string_view name, std::string_view value) {
  // Emptiness needs its own test, as is_token_text accepts an empty text.
  if (name.empty() || !is_token_text(name) || name.find(':') != std::string_view::npos)
    return false;
  return std::none_of(value.begin(), value.end(), [](char c) {
    // Without the cast, bytes from 0x80 up could be negative and fall under 0x20; as it is, UTF-8
    // values pass.
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\t') || b == 0x7F;
  });
}

// Two origins are equal only when scheme, host and port all match; origin_of lower-cases the parts
// first, so letter case makes no difference.
struct Origin {
  std::string scheme, host, port;
  bool operator==(const Origin &) const = default;
};

// The scheme, host and port (the default one filled in) of the URL the handle holds.
std::optional<Origin> origin_of(CURLU *url) {
  Origin out;
  for (auto [part, field, flags] :
       {std::tuple{CURLUPART_SCHEME, &out.scheme, 0u}, std::tuple{CURLUPART_HOST, &out.host, 0u},
        std::tuple{CURLUPART_PORT, &out.port, unsigned{CURLU_DEFAULT_PORT}}}) {
    char *text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK)
      return std::nullopt;
    *field = lower(text);
    // curl_url_get allocates the text it hands out, and the caller must free it.
    curl_free(text);
  }
  return out;
}

// What the curl callbacks of one transfer share.
struct Transfer {
  // Lets on_header ask for the URL of the answer being read, which after a redirect is no longer
  // request.url.
  CURL *curl = nullptr;
  std::optional<std::string> redirect_refused; // why the redirect just announced was not followed
  // Holds the latest answer only: on_header empties it at each new status line.
  HttpResponse response;
  const BodySink *sink = nullptr;
  const HttpRequest *request = nullptr;
  bool head_done = false; // the current answer's header block ended
  bool streaming = false; // its body goes to the sink
  // Tells a stop asked for by the sink from a real write error, since curl reports both alike.
  bool sink_stopped = false;
  bool too_large = false; // the collected body passed the request's max_body
};

// Whether the answer just announced a body larger than the request lets the client collect
// (a HEAD answer announces the length of a body it does not send).
bool announces_too_much(const Transfer &t) {
  const auto length = t.response.header("content-length");
  if (!length || t.request->method == "HEAD")
    return false;
  std::uint64_t bytes = 0;
  const auto *end = length->data() + length->size();
  // The whole value must be digits to count: "12x" stops before the end and announces nothing, and
  // on_body's own limit then applies.
  const auto read = std::from_chars(length->data(), end, bytes);
  // A length too large to count is too large to collect.
  return read.ec == std::errc::result_out_of_range ||
         (read.ec == std::errc() && read.ptr == end && bytes > t.request->max_body);
}

// Curl calls this once per header line. Returning anything but the line's full length aborts the
// transfer, which is how a refused redirect or an oversized answer is stopped early.
std::size_t on_header(char *data, std::size_t size, std::size_t count, void *user) {
  auto &t = *static_cast<Transfer *>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new answer (after a redirect or an interim 1xx): forget the previous one.
    t.response.headers.clear();
    t.response.body.clear();
    t.head_done = false;
    t.streaming = false;
    // The status is the three characters after the first space: in "HTTP/1.1 200 OK" the space is
    // at 8 and the digits at 9 to 11. The length test keeps the loop inside a short line.
    const auto space = line.find(' ');
    if (space != std::string_view::npos && space + 4 <= line.size()) {
      unsigned status = 0;
      for (std::size_t i = space + 1; i < space + 4; ++i)
        status = status * 10 + static_cast<unsigned>(line[i] - '0');
      t.response.status = static_cast<std::uint16_t>(status);
    }
    return line.size();
  }
  // A blank line ends the header block, so status and headers are complete here and the decisions
  // that need them can be made.
  if (trim(line).empty()) {
    if (t.response.status >= 200 && is_followed_redirect(t.response)) {
      char *from = nullptr;
      curl_easy_getinfo(t.curl, CURLINFO_EFFECTIVE_URL, &from);
      t.redirect_refused = redirect_refusal(from ? from : "", *t.response.header("location"),
                                            t.request->same_origin_redirects);
      if (t.redirect_refused)
        return 0; // stops the transfer before the redirect is followed
    }
    // Interim 1xx answers also end in a blank line; they must not reach the sink or mark the head
    // as done.
    if (t.response.status >= 200) {
      t.head_done = true;
      // The sink sees the head of a final answer, not of a redirect about to be followed. When
      // on_head returns false, as it might for an error status, the body is collected in memory
      // instead.
      if (t.sink && t.sink->on_head && !is_followed_redirect(t.response))
        t.streaming = t.sink->on_head(t.response);
      if (!t.streaming && !is_followed_redirect(t.response) && announces_too_much(t)) {
        t.too_large = true;
        return 0; // stops the transfer before any of the body is read
      }
    }
    return line.size();
  }
  const auto colon = line.find(':');
  if (colon != std::string_view::npos)
    t.response.headers.emplace_back(lower(trim(line.substr(0, colon))),
                                    std::string(trim(line.substr(colon + 1))));
  return line.size();
}

std::size_t on_body(char *data, std::size_t size, std::size_t count, void *user) {
  auto &t = *static_cast<Transfer *>(user);
  const std::string_view piece(data, size * count);
  if (t.streaming && t.sink->on_piece) {
    if (!t.sink->on_piece(piece)) {
      t.sink_stopped = true;
      return 0; // makes curl end the transfer with a write error
    }
    return piece.size();
  }
  // Compares with the room left, which cannot wrap below zero. With max_body 100 and 90 bytes
  // held, the room is 10: a piece of 10 fits, and one of 11 ends the transfer with none of it
  // added.
  if (piece.size() >
      t.request->max_body - std::min<std::uint64_t>(t.response.body.size(), t.request->max_body)) {
    t.too_large = true;
    return 0;
  }
  t.response.body.append(piece);
  return piece.size();
}

// Curl asks for up to size * count bytes at a time; a return of 0 tells it that the body has
// ended.
std::size_t on_read(char *buffer, std::size_t size, std::size_t count, void *user) {
  auto &t = *static_cast<Transfer *>(user);
  return t.request->body_reader(buffer, size * count);
}

void init_curl_once() {
  // Global set-up must run once before any handle is made, even when several threads create their
  // first client together.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// Owns the curl handle, so that destroying or replacing a client frees it.
struct HttpClient::Handle {
  CURL *curl = nullptr;
  ~Handle() {
    if (curl)
      curl_easy_cleanup(curl);
  }
};

// Names are stored in lower case by on_header, so lower-casing the wanted one makes the lookup
// ignore case. The first match wins when a header is repeated.
std::optional<std::string> HttpResponse::header(std::string_view name) const {
  const auto wanted = lower(name);
  for (const auto &[key, value] : headers)
    if (key == wanted)
      return value;
  return std::nullopt;
}

HttpClient::HttpClient(std::chrono::milliseconds limit)
    : limit_(limit), handle_(std::make_unique<Handle>()) {
  init_curl_once();
  handle_->curl = curl_easy_init();
}
// The moves and the destructor are defaulted here because unique_ptr needs the complete Handle to
// delete it.
HttpClient::HttpClient(HttpClient &&) noexcept = default;
HttpClient &HttpClient::operator=(HttpClient &&) noexcept = default;
HttpClient::~HttpClient() = default;

std::expected<HttpResponse, HttpError> HttpClient::send(const HttpRequest &request,
                                                        const BodySink *sink) {
  // Null for a client that was moved from, or whose curl_easy_init failed; both give an error
  // instead of a crash.
  CURL *curl = handle_ ? handle_->curl : nullptr;
  if (!curl)
    return std::unexpected(HttpError{"the HTTP client could not be started", false});
  // Clears the options of an earlier send but keeps live connections for reuse.
  curl_easy_reset(curl);
  for (const auto &[name, value] : request.headers)
    if (!is_sendable_header(name, value))
      return std::unexpected(
          HttpError{"a request header holds a character a header cannot carry", false});

  // Must outlive curl_easy_perform, since the callbacks reach it, and the request, through raw
  // pointers.
  Transfer t;
  t.curl = curl;
  t.sink = sink;
  t.request = &request;
  char error_text[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent().c_str());
  // Bounds the whole transfer, redirects and body included, not each step. Curl takes 0 as no
  // limit.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limit_.count()));
  // Keeps curl from using signals for timeouts, which would be unsafe in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kRedirectLimit);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);

  curl_slist *headers = nullptr;
  bool has_content_type = false;
  for (const auto &[name, value] : request.headers) {
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
    has_content_type = has_content_type || lower(name) == "content-type";
  }
  // No "Expect: 100-continue" round trip: the service answers bodies directly.
  headers = curl_slist_append(headers, "Expect:");

  const auto &method = request.method;
  const bool empty_body_expected = method == "POST" || method == "PUT" || method == "PATCH";
  if (method == "HEAD") {
    // Tells curl that no body follows the headers; with only the method name changed it would wait
    // for the announced length.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (request.body_reader) {
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, on_read);
    curl_easy_setopt(curl, CURLOPT_READDATA, &t);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.body_size));
    // UPLOAD alone would send PUT; this puts the caller's method on the request line.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (request.body || empty_body_expected) {
    static const std::string kNothing;
    // Curl does not copy POSTFIELDS, so the bytes must live until the transfer ends: they belong
    // to the request or to the static empty string. A POST, PUT or PATCH without a body thus goes
    // out with length 0.
    const std::string &body = request.body ? *request.body : kNothing;
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    // curl would label a posted body as a form; only the caller's type may be sent.
    if (!has_content_type)
      headers = curl_slist_append(headers, "Content-Type:");
  } else if (method != "GET") {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const CURLcode code = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  // The handle keeps pointers into this frame (error buffer, callback data): drop them now.
  curl_easy_reset(curl);

  // Means only that the transfer completed; a 404 or 500 is returned here like a 200.
  if (code == CURLE_OK)
    return std::move(t.response);
  if (t.redirect_refused)
    return std::unexpected(HttpError{std::move(*t.redirect_refused), false, false, true});
  // Curl does not fill the error buffer for every failure, so its general text for the code stands
  // in.
  std::string text = error_text[0] ? std::string(error_text) : curl_easy_strerror(code);
  if (t.sink_stopped)
    text = kRefusedBySink;
  if (t.too_large) {
    text = "the answer is larger than " + std::to_string(request.max_body) + " bytes";
    // Swapping with an empty string gives the memory back; clear() could keep the capacity.
    std::string().swap(t.response.body);
  }
  HttpError failure{std::move(text), code == CURLE_OPERATION_TIMEDOUT, t.too_large};
  // Once the final head has arrived, a failure in the body still returns the answer, with
  // body_error set. A 403 cut off halfway therefore keeps its status and headers for the caller.
  if (t.head_done && !is_followed_redirect(t.response)) {
    t.response.body_error = std::move(failure);
    return std::move(t.response);
  }
  return std::unexpected(std::move(failure));
}

HttpClient http_client(std::chrono::milliseconds limit) { return HttpClient(limit); }

// Making and dropping a client runs curl's global set-up early, so that the first real request
// does not pay for it.
void warm_http() { (void)http_client(); }

// Accepts 0x21 to 0x7E, so no space, control or non-ASCII byte; an empty text passes.
bool is_token_text(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return c > 0x20 && c < 0x7F; });
}

// Returns the reason for refusing, or nullopt when the redirect may be followed. A relative
// Location such as "/files/7" resolves to the same origin and passes both checks.
std::optional<std::string> redirect_refusal(std::string_view from, std::string_view location,
                                            bool same_origin) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(from).c_str(), 0) != CURLUE_OK)
    return "the redirect could not be checked";
  const auto before = origin_of(url.get());
  // Resolved against `from` as the client itself resolves a Location.
  const bool resolved = curl_url_set(url.get(), CURLUPART_URL, std::string(location).c_str(),
                                     CURLU_URLENCODE | CURLU_ALLOW_SPACE) == CURLUE_OK;
  const auto after = resolved ? origin_of(url.get()) : std::nullopt;
  if (!before || !after)
    return "the server redirected to an address that is not valid";
  // Applies to every caller. The opposite step, http to https, passes here, but is still refused
  // under same_origin because the scheme differs.
  if (before->scheme == "https" && after->scheme != "https")
    return "the server redirected from https to " + after->scheme;
  if (same_origin && *before != *after)
    return "the server redirected a request carrying a credential to another origin";
  return std::nullopt;
}

// Status 0 marks an error that did not come from an HTTP status.
AppError network_error(const HttpError &error) {
  return AppError::with_message(0, "network", "Can't reach Brivel OZT: " + error.text);
}

// Code and message are taken separately, each only when it is a string under "error". A 502 with
// an HTML body falls back to code "http" and "The server answered 502."
AppError server_error(const HttpResponse &answer) {
  Json body; // null when the body is unreadable, empty or not JSON
  if (!answer.body_error) {
    if (auto parsed = decode_json(answer.body))
      body = std::move(*parsed);
  }
  std::string code = "http";
  std::optional<std::string> message;
  if (body.is_object()) {
    const auto error = body.find("error");
    if (error != body.end() && error->is_object()) {
      if (auto c = error->find("code"); c != error->end() && c->is_string())
        code = c->get<std::string>();
      if (auto m = error->find("message"); m != error->end() && m->is_string())
        message = m->get<std::string>();
    }
  }
  auto out = AppError::with_message(
      answer.status, code,
      message ? *message : "The server answered " + std::to_string(answer.status) + ".");
  if (code == "duplicate") {
    Json duplicate; // null when the body does not name the record
    if (body.is_object())
      if (auto d = body.find("duplicateOf"); d != body.end())
        duplicate = *d;
    // Set for this code even when the body names no record; it is then JSON null.
    out.duplicate_of = std::move(duplicate);
  }
  return out;
}

std::string join_url(const std::string &server, std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // A fragment is not sent to a server, so it is cut off; without "#", find gives npos and the
  // whole path stays.
  path = path.substr(0, path.find('#'));
  const auto question = path.find('?');
  std::string url = server;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    const bool in_query = question != std::string_view::npos && i > question;
    // The path and the query escape slightly different marks. "%" is in neither set, so escapes
    // already in the path are not encoded twice.
    const std::string_view marks = in_query ? "\"<>'" : "\"<>`{}";
    if (c <= 0x20 || c >= 0x7F || marks.find(static_cast<char>(c)) != std::string_view::npos) {
      url += '%';
      // Writes the byte's two halves as hex digits: a space, 0x20, becomes "%20". Non-ASCII text
      // is encoded byte by byte.
      url += kHex[c >> 4];
      url += kHex[c & 15];
    } else {
      url += static_cast<char>(c);
    }
  }
  return url;
}

HttpRequest bearer_request(std::string method, const std::string &server, std::string_view path,
                           const std::string &token) {
  HttpRequest request;
  request.method = std::move(method);
  request.url = join_url(server, path);
  request.headers.emplace_back("Authorization", "Bearer " + token);
  return request;
}

std::expected<HttpResponse, AppError>
send_authed(const std::string &method, const std::string &server, const std::string &path,
            const std::string &token, const std::optional<Json> &body, const BodySink *sink) {
  HttpRequest request = bearer_request(method, server, path, token);
  if (body) {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = encode_json(*body);
  }
  // The sink, if given, runs inside this call. Only a failed transfer becomes an error here, so
  // callers must still look at the status and at body_error.
  auto answer = http_client().send(request, sink);
  if (!answer)
    return std::unexpected(network_error(answer.error()));
  return std::move(*answer);
}

std::expected<Json, AppError> decode_json(std::string_view body) {
  // nlohmann::json keeps objects in sorted maps; the conversion keeps that order.
  auto parsed = support::parse_bounded_json(body);
  if (parsed)
    return Json(*parsed);
  // The reader's own text quotes the text near the fault, which could be a token: only the
  // position goes.
  const std::string why = body.empty() && !parsed.error().too_deep
                              ? std::string("the body is empty")
                              : parsed.error().text;
  return std::unexpected(
      AppError::with_message(0, "bad_response", "error decoding response body: " + why));
}

std::string encode_json(const Json &value) {
  // Writes compact text and puts the replacement character in place of invalid UTF-8, where dump
  // would otherwise throw.
  return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace ozt::server
