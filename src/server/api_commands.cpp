#include "server/api_commands.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "base/fd.hpp"
#include "base/session_dir.hpp"
#include "base/shell.hpp"
#include "server/commands.hpp"
#include "server/http.hpp"
#include "server/origin.hpp"
#include "server/tokens.hpp"
#include "support/random_text.hpp"
#include "support/utf8.hpp"

namespace ozt::server {
namespace {

namespace fs = std::filesystem;

[[nodiscard]] AppError bad_path() {
  return AppError::make(0, "bad_path", "Only Desktop API paths are allowed.");
}

[[nodiscard]] AppError cache_error(int error) {
  return AppError::with_message(0, "cache",
                                app::os_error_text(std::error_code(error, std::system_category())));
}

// Sends with a token, and once more with a fresh one after a 401 (the cached one is dropped,
// so access_token refreshes). Whatever the second answer is, it stands.
[[nodiscard]] std::expected<HttpResponse, AppError>
send_with_retry(Shell &shell, const std::string &method, const std::string &path,
                const std::optional<Json> &body) {
  auto token = access_token(shell);
  if (!token)
    return std::unexpected(token.error());
  auto answer = send_authed(method, token->server, path, token->token, body);
  if (!answer || answer->status != 401)
    return answer;
  shell.auth().lock()->access.reset();
  token = access_token(shell);
  if (!token)
    return std::unexpected(token.error());
  return send_authed(method, token->server, path, token->token, body);
}

// The JSON of a 2xx answer, or "bad_response" with the client's text; "too_large" for a body
// that could never reach the page.
[[nodiscard]] CommandResult json_of(const HttpResponse &answer) {
  if (answer.body_error && answer.body_error->too_large)
    return std::unexpected(too_large_answer());
  if (answer.body_error)
    return std::unexpected(AppError::with_message(0, "bad_response", answer.body_error->text));
  return decode_json(answer.body);
}

// The session directory, created owner-only (with its parents) when missing.
[[nodiscard]] std::expected<fs::path, AppError> session_dir() {
  const auto dir = app::session_temp_dir();
  if (app::ensure_session_temp_dir())
    return dir;
  std::error_code ec;
  fs::create_directories(dir.parent_path(), ec);
  if (ec)
    return std::unexpected(AppError::with_message(0, "cache", app::os_error_text(ec)));
  if (app::ensure_session_temp_dir())
    return dir;
  // Something that is not our private directory stands there (a planted link, for one).
  return std::unexpected(cache_error(EEXIST));
}

[[nodiscard]] std::expected<void, AppError> write_new_file(const fs::path &file,
                                                           std::string_view bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return std::unexpected(cache_error(errno));
  if (auto written = base::write_all(fd, bytes); !written) {
    ::close(fd);
    return std::unexpected(cache_error(written.error().value()));
  }
  if (::close(fd) != 0)
    return std::unexpected(cache_error(errno));
  return {};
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

CommandResult api_meta(Shell &, const std::string &server) {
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

CommandResult api_request(Shell &shell, const std::string &method, const std::string &path,
                          const std::optional<Json> &body) {
  if (!is_desktop_api_path(path))
    return std::unexpected(bad_path());
  const auto verb = request_method(method);
  if (!verb)
    return std::unexpected(AppError::make(0, "bad_method", "Unknown method."));
  std::optional<Json> sent;
  if (body && !body->is_null())
    sent = *body;
  const auto answer = send_with_retry(shell, *verb, path, sent);
  if (!answer)
    return std::unexpected(answer.error());
  if (answer->status == 204)
    return Json(nullptr);
  if (!answer->ok())
    return std::unexpected(server_error(*answer));
  return json_of(*answer);
}

CommandResult api_fetch_file(Shell &shell, const std::string &path) {
  if (!is_desktop_api_path(path))
    return std::unexpected(bad_path());
  const auto answer = send_with_retry(shell, "GET", path, std::nullopt);
  if (!answer)
    return std::unexpected(answer.error());
  if (!answer->ok())
    return std::unexpected(server_error(*answer));
  const auto extension = extension_for(answer->header("content-type"));
  if (answer->body_error)
    return std::unexpected(network_error(*answer->body_error));
  const auto dir = session_dir();
  if (!dir)
    return std::unexpected(dir.error());
  const auto file = *dir / (support::random_token(12) + "." + extension);
  if (auto written = write_new_file(file, answer->body); !written)
    return std::unexpected(written.error());
  return Json(support::repair_utf8(file.string()));
}

} // namespace ozt::server
