#include "server/api_commands.hpp"

#include "base/session_dir.hpp"
#include "server/commands.hpp"
#include "server/fetched_file.hpp"
#include "server/http.hpp"
#include "server/origin.hpp"
#include "server/read_ahead.hpp"
#include "server/tokens.hpp"
#include "support/utf8.hpp"

namespace ozt::server {
namespace {

// Sends with a token, and once more with a fresh one after a 401 (the cached one is dropped,
// so access_token refreshes). Whatever the second answer is, it stands.
[[nodiscard]] std::expected<HttpResponse, AppError>
send_with_retry(AuthState &auth, Keychain &keychain, const std::string &method,
                const std::string &path, const std::optional<Json> &body,
                const BodySink *sink = nullptr) {
  auto token = access_token(auth, keychain);
  if (!token)
    return std::unexpected(token.error());
  auto answer = send_authed(method, token->server, path, token->token, body, sink);
  if (!answer || answer->status != 401)
    return answer;
  auth.lock()->access.reset();
  token = access_token(auth, keychain);
  if (!token)
    return std::unexpected(token.error());
  return send_authed(method, token->server, path, token->token, body, sink);
}

// The JSON of a 2xx answer, or "bad_response" with the client's text; "too_large" for a body
// that could never reach the page.
[[nodiscard]] CommandResult json_of(const HttpResponse &answer) {
  if (answer.body_error && answer.body_error->too_large)
    return std::unexpected(base::answer_too_large());
  if (answer.body_error)
    return std::unexpected(AppError::with_message(0, "bad_response", answer.body_error->text));
  return decode_json(answer.body);
}

// Whether a URL parser reads the segment as "." or "..": one or two dots, each bare or "%2e".
bool is_dot_segment(std::string_view segment) {
  std::size_t dots = 0;
  while (!segment.empty()) {
    if (segment.front() == '.') {
      segment.remove_prefix(1);
    } else if (segment.size() >= 3 && segment.starts_with("%2") &&
               (segment[2] == 'e' || segment[2] == 'E')) {
      segment.remove_prefix(3);
    } else {
      return false;
    }
    ++dots;
  }
  return dots == 1 || dots == 2;
}

// A 2xx answer's JSON (null for 204), or the failure the page gets.
[[nodiscard]] CommandResult answer_of(const std::expected<HttpResponse, AppError> &answer) {
  if (!answer)
    return std::unexpected(answer.error());
  if (answer->status == 204)
    return Json(nullptr);
  if (!answer->ok())
    return std::unexpected(server_error(*answer));
  return json_of(*answer);
}

// A page read ahead waits in memory until the page asks for it. A page of 200 rows is some 40 KB:
// one past this is not held, and the page's own ask fetches it under the reply's own limit.
constexpr std::uint64_t kMaxHeldPageBytes = std::uint64_t{4} << 20;

[[nodiscard]] std::expected<HttpResponse, AppError>
send_page_ahead(const std::string &server, const std::string &path, const std::string &token) {
  HttpRequest request = bearer_request("GET", server, path, token);
  request.max_body = kMaxHeldPageBytes;
  auto answer = http_client().send(request);
  if (!answer)
    return std::unexpected(network_error(answer.error()));
  return std::move(*answer);
}

// How a page is read ahead: with the token the page's asks use, from the same server only, under
// a held page's bound.
ReadAhead::Fetch read_ahead_fetch(AuthState &auth, Keychain &keychain, std::string server) {
  return [&auth, &keychain,
          server = std::move(server)](const std::string &next) -> std::expected<Json, AppError> {
    const auto current = access_token(auth, keychain);
    if (!current)
      return std::unexpected(current.error());
    if (current->server != server)
      return std::unexpected(signed_out());
    const auto read = send_page_ahead(current->server, next, current->token);
    if (!read || read->status == 204 || !read->ok())
      return std::unexpected(read ? server_error(*read) : read.error());
    return json_of(*read);
  };
}

// An answer as the page gets it: the JSON, or its text for a page read ahead, and the pages
// read after it when the page takes them.
struct Answer {
  Json value;
  std::optional<std::string> json;
  std::vector<base::HeldPage> after;
};

// A GET that may be a page of a big list: answered from the page read ahead for it when one is
// held, else by the service, whose answer the reads ahead then follow.
[[nodiscard]] std::expected<Answer, AppError>
read_with_ahead(AuthState &auth, Keychain &keychain, const std::string &path, bool with_following) {
  const auto token = access_token(auth, keychain);
  if (!token)
    return std::unexpected(token.error());
  auto &ahead = auth.read_ahead();
  if (auto taken = ahead.take(token->server, path, with_following))
    return Answer{nullptr, std::move(taken->json), std::move(taken->after)};
  auto got = answer_of(send_with_retry(auth, keychain, "GET", path, std::nullopt));
  if (!got)
    return std::unexpected(got.error());
  ahead.follow(token->server, path, *got, read_ahead_fetch(auth, keychain, token->server));
  return Answer{std::move(*got), std::nullopt, {}};
}

// The checks and the road of api_request, for both its callers.
[[nodiscard]] std::expected<Answer, AppError>
request_answer(AuthState &auth, Keychain &keychain, const std::string &method,
               const std::string &path, const std::optional<Json> &body, bool with_following) {
  if (auto checked = api_path_check(path); !checked)
    return std::unexpected(checked.error());
  const auto verb = request_method(method);
  if (!verb)
    return std::unexpected(AppError::make(0, "bad_method", "Unknown method."));
  std::optional<Json> sent;
  if (body && !body->is_null())
    sent = *body;
  if (*verb == "GET" && !sent && is_evidence_list_page(path))
    return read_with_ahead(auth, keychain, path, with_following);
  auto got = answer_of(send_with_retry(auth, keychain, *verb, path, sent));
  if (!got)
    return std::unexpected(got.error());
  return Answer{std::move(*got), std::nullopt, {}};
}

} // namespace

bool is_desktop_api_path(std::string_view path) {
  if (!path.starts_with("/api/v1/"))
    return false;
  // The URL parser resolves dot segments, bare or percent-encoded, before the request goes: any
  // of them could carry the request and its token out of "/api/v1/".
  path = path.substr(0, path.find_first_of("?#"));
  while (!path.empty()) {
    const auto slash = path.find('/');
    if (is_dot_segment(path.substr(0, slash)))
      return false;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return true;
}

std::expected<void, AppError> api_path_check(std::string_view path) {
  if (is_desktop_api_path(path))
    return {};
  return std::unexpected(AppError::make(0, "bad_path", "Only Desktop API paths are allowed."));
}

std::optional<std::string> request_method(std::string_view method) {
  static constexpr std::string_view kTokenMarks = "!#$%&'*+-.^_`|~";
  std::string out;
  for (std::size_t i = 0; i < method.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(method[i]);
    if (c < 0x80) {
      const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      if (!alnum && kTokenMarks.find(static_cast<char>(c)) == std::string_view::npos)
        return std::nullopt;
      out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      continue;
    }
    // The few characters whose full upper-case form is plain ASCII; every other non-ASCII
    // character stays non-ASCII when upper-cased, so it cannot be part of a token.
    static const std::pair<std::string_view, std::string_view> kToAscii[] = {
        {"\xC3\x9F", "SS"},      {"\xC4\xB1", "I"},       {"\xC5\xBF", "S"},
        {"\xEF\xAC\x80", "FF"},  {"\xEF\xAC\x81", "FI"},  {"\xEF\xAC\x82", "FL"},
        {"\xEF\xAC\x83", "FFI"}, {"\xEF\xAC\x84", "FFL"}, {"\xEF\xAC\x85", "ST"},
        {"\xEF\xAC\x86", "ST"},
    };
    bool mapped = false;
    for (const auto &[from, to] : kToAscii) {
      if (method.substr(i).starts_with(from)) {
        out += to;
        i += from.size() - 1;
        mapped = true;
        break;
      }
    }
    if (!mapped)
      return std::nullopt;
  }
  if (out.empty())
    return std::nullopt;
  return out;
}

std::string extension_for(const std::optional<std::string> &content_type) {
  if (!content_type)
    return "bin";
  for (const unsigned char c : *content_type)
    if (c != '\t' && (c < 0x20 || c > 0x7E))
      return "bin";
  std::string_view type(*content_type);
  type = type.substr(0, type.find(';'));
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t'))
    type.remove_prefix(1);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
    type.remove_suffix(1);
  static const std::pair<std::string_view, const char *> kTable[] = {
      {"image/png", "png"},   {"image/jpeg", "jpg"},      {"image/gif", "gif"},
      {"image/webp", "webp"}, {"application/pdf", "pdf"}, {"audio/mpeg", "mp3"},
      {"audio/mp4", "m4a"},   {"audio/x-m4a", "m4a"},     {"audio/wav", "wav"},
      {"audio/x-wav", "wav"}, {"video/mp4", "mp4"},       {"video/quicktime", "mov"},
      {"text/plain", "txt"},
  };
  for (const auto &[name, extension] : kTable)
    if (type == name)
      return extension;
  return "bin";
}

CommandResult api_meta(const std::string &server) {
  const auto origin = server_origin(server);
  if (!origin)
    return std::unexpected(origin.error());
  auto answer = http_client().send({.url = *origin + "/api/v1/meta"});
  if (!answer)
    return std::unexpected(network_error(answer.error()));
  if (!answer->ok())
    return std::unexpected(server_error(*answer));
  return json_of(*answer);
}

CommandResult api_request(AuthState &auth, Keychain &keychain, const std::string &method,
                          const std::string &path, const std::optional<Json> &body) {
  auto got = request_answer(auth, keychain, method, path, body, false);
  if (!got)
    return std::unexpected(got.error());
  if (got->json) // a page read ahead, held as the text it was written to
    return decode_json(*got->json);
  return std::move(got->value);
}

base::Reply api_request_with_ahead(AuthState &auth, Keychain &keychain, const std::string &method,
                                   const std::string &path, const std::optional<Json> &body) {
  auto got = request_answer(auth, keychain, method, path, body, true);
  if (!got)
    return base::Reply{false, got.error().to_json()};
  return base::Reply{true, std::move(got->value), std::move(got->json), std::move(got->after)};
}

CommandResult api_fetch_file(AuthState &auth, Keychain &keychain, const std::string &path,
                             const base::FetchedFileBudget &budget) {
  if (auto checked = api_path_check(path); !checked)
    return std::unexpected(checked.error());
  // A 2xx body goes to its file as it arrives; a refused one is collected for its error record.
  const auto generation = base::SessionFiles::generation();
  std::optional<FetchedFile> file;
  const BodySink sink{[&](const HttpResponse &head) {
                        if (head.ok())
                          file.emplace(budget, extension_for(head.header("content-type")),
                                       generation);
                        return head.ok();
                      },
                      [&](std::string_view piece) { return file->write(piece); }};
  const auto answer = send_with_retry(auth, keychain, "GET", path, std::nullopt, &sink);
  if (!answer)
    return std::unexpected(answer.error());
  if (file && file->failure())
    return std::unexpected(*file->failure());
  if (!answer->ok())
    return std::unexpected(server_error(*answer));
  if (answer->body_error)
    return std::unexpected(network_error(*answer->body_error));
  if (!file) // the head never reached the sink; the body is in the answer
    file.emplace(budget, extension_for(answer->header("content-type")), generation);
  const auto kept = file->keep();
  if (!kept)
    return std::unexpected(kept.error());
  return Json(support::repair_utf8(kept->string()));
}

} // namespace ozt::server
