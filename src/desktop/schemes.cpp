/*
 * Answers the web view's requests for the embedded page and for local files. The handlers turn the
 * address into a key or path through `local_path`, fill an `Answer` and give it to `finish`, which
 * builds the WebKit response and ends the request. Embedded assets come out of memory; a local
 * file must pass the scope both by name and by what was opened, and is then streamed or, for a
 * range that stops short of its end, read in one bounded piece. `register_schemes` ties both
 * handlers to one `GtkShell`, whose scope, assets and policy they read.
 */
#include "desktop/schemes.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <gio/gunixinputstream.h>
#include <libsoup/soup.h>

#include "base/context_assets.hpp"
#include "desktop/gobject.hpp"
#include "desktop/gtk_shell.hpp"
#include "drive/page_path.hpp"
#include "platform/byte_range.hpp"

namespace ozt::desktop {

using platform::ByteRange;
using platform::parse_byte_range;
using platform::RangeKind;

namespace {

// A closed range is read into memory up to this much; the player asks again for the rest.
constexpr std::uint64_t kMaxRangeRead = 8u << 20;

// Owns a response's headers until `finish` hands them to the response, so no way out leaks them.
class Headers {
public:
  Headers() : headers_(soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE)) {}
  Headers(Headers &&other) noexcept : headers_(std::exchange(other.headers_, nullptr)) {}
  // Swapping leaves the replaced headers in `other`, whose destructor then frees them.
  Headers &operator=(Headers &&other) noexcept {
    std::swap(headers_, other.headers_);
    return *this;
  }
  ~Headers() {
    if (headers_)
      soup_message_headers_unref(headers_);
  }
  SoupMessageHeaders *get() const { return headers_; }
  // The holder is null afterwards, so its destructor does nothing and the caller must see the
  // headers freed.
  SoupMessageHeaders *release() { return std::exchange(headers_, nullptr); }

private:
  SoupMessageHeaders *headers_;
};

// What a handler wants sent. `length` must equal the bytes `body` will give, since `finish`
// declares it as the Content-Length; a null `body` goes out as an empty stream.
struct Answer {
  guint status = 200;
  std::string content_type;
  GRef<GInputStream> body;
  gint64 length = 0;
  Headers headers;
};

GInputStream *stream_of(std::string bytes) {
  // The bytes are not copied again: the string moves to the heap, the GBytes points into it, and
  // the callback deletes it when the last reference goes.
  auto *owned = new std::string(std::move(bytes));
  GBytes *data = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string *>(p); },
      owned);
  GInputStream *stream = g_memory_input_stream_new_from_bytes(data);
  g_bytes_unref(data);
  return stream;
}

void finish(WebKitURISchemeRequest *request, Answer answer) {
  if (!answer.body)
    answer.body = GRef<GInputStream>::adopt(stream_of({}));
  WebKitURISchemeResponse *response =
      webkit_uri_scheme_response_new(answer.body.get(), answer.length);
  webkit_uri_scheme_response_set_status(response, answer.status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
  // Headers given to the response replace its own, content type included.
  soup_message_headers_replace(answer.headers.get(), "Content-Type", answer.content_type.c_str());
  soup_message_headers_replace(answer.headers.get(), "Content-Length",
                               std::to_string(answer.length).c_str());
  // The response takes ownership of the headers, so the wrapper has to let go of them or they
  // would be freed twice.
  webkit_uri_scheme_response_set_http_headers(response, answer.headers.release());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

Answer plain_status(guint status, std::string text) {
  Answer answer;
  answer.status = status;
  answer.content_type = "text/plain; charset=utf-8";
  // Measured before the move below empties `text`.
  answer.length = static_cast<gint64>(text.size());
  answer.body = GRef<GInputStream>::adopt(stream_of(std::move(text)));
  return answer;
}

// The path part of an address on the host "localhost", still percent-encoded.
[[nodiscard]] std::optional<std::string> local_path(std::string_view uri) {
  GError *error = nullptr;
  GUri *parsed = g_uri_parse(std::string(uri).c_str(), G_URI_FLAGS_ENCODED, &error);
  if (!parsed) {
    g_clear_error(&error);
    return std::nullopt;
  }
  const char *host = g_uri_get_host(parsed);
  std::optional<std::string> path;
  if (host && std::string_view(host) == "localhost")
    path = g_uri_get_path(parsed);
  // `path` already holds its own copy of the text that goes away here.
  g_uri_unref(parsed);
  return path;
}

void serve_app(WebKitURISchemeRequest *request, gpointer data) {
  auto *shell = static_cast<GtkShell *>(data);
  const auto raw = local_path(webkit_uri_scheme_request_get_uri(request));
  if (!raw)
    return finish(request, plain_status(404, "Not found"));
  // Null when an escape is malformed or encodes a NUL; the key is then empty and, like "/", gives
  // the index page.
  GText decoded(g_uri_unescape_string(raw->c_str(), nullptr));
  std::string key = decoded ? decoded.get() : "";
  if (key.empty() || key == "/")
    key = "/index.html";
  auto bytes = shell->context().assets.get(key);
  if (!bytes)
    return finish(request, plain_status(404, "Not found"));
  Answer answer;
  answer.content_type = std::string(base::content_type_for(key));
  answer.length = static_cast<gint64>(bytes->size());
  answer.body = GRef<GInputStream>::adopt(stream_of(std::move(*bytes)));
  if (key.ends_with(".html"))
    soup_message_headers_append(answer.headers.get(), "Content-Security-Policy",
                                shell->context().csp_header().c_str());
  soup_message_headers_append(answer.headers.get(), "X-Content-Type-Options", "nosniff");
  finish(request, std::move(answer));
}

// Documents that can run scripts of their own: when framed from a local file they get a
// sandbox, so a dropped web page cannot reach the bridge.
bool scriptable(std::string_view type) {
  // Prefixes are compared because a content type may carry parameters, as in "text/html;
  // charset=utf-8".
  return type.starts_with("text/html") || type.starts_with("image/svg+xml") ||
         type.starts_with("application/xml") || type.starts_with("application/xhtml");
}

// Asks the scope about the file the descriptor refers to, whose path /proc gives with symbolic
// links already resolved.
bool opened_file_allowed(GtkShell &shell, int fd) {
  std::array<char, 4096> target{};
  const auto link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
  // readlink cuts a long path without an error, so a full buffer of 4096 bytes may hold only part
  // of one and is refused.
  if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
    return false;
  return shell.scope().is_allowed(std::string(target.data(), static_cast<std::size_t>(n)));
}

// Local files are read by the page's own scripts (the document viewer fetches a PDF by ranges),
// a cross-origin read from ozt://localhost: admit that one origin and no other.
void allow_page_origin(SoupMessageHeaders *headers) {
  static const std::string origin = std::string(kAppScheme) + "://localhost";
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin.c_str());
  soup_message_headers_append(headers, "Access-Control-Expose-Headers",
                              "Accept-Ranges, Content-Range, Content-Length");
}

// Once opened, the descriptor belongs to this function until a GUnixInputStream created with TRUE
// takes over closing it; a return before that has to close it first.
void serve_asset(WebKitURISchemeRequest *request, gpointer data) {
  auto *shell = static_cast<GtkShell *>(data);
  shell->note_activity(); // a reader drawing pages: no time to make a spare
  const char *method = webkit_uri_scheme_request_get_http_method(request);
  if (method && std::string_view(method) == "OPTIONS") { // a preflight for a ranged read
    Answer answer = plain_status(204, "");
    allow_page_origin(answer.headers.get());
    soup_message_headers_append(answer.headers.get(), "Access-Control-Allow-Methods", "GET");
    soup_message_headers_append(answer.headers.get(), "Access-Control-Allow-Headers", "Range");
    return finish(request, std::move(answer));
  }
  auto path = asset_path_of(webkit_uri_scheme_request_get_uri(request));
  if (path) // the page only knows a name in another encoding by the text it was shown
    *path = drive::path_from_page(*path);
  if (!path || !shell->scope().is_allowed(*path))
    return finish(request, plain_status(403, "Forbidden"));
  // O_NONBLOCK keeps a FIFO without a writer from blocking the open; the regular-file test below
  // then turns it away.
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return finish(request, plain_status(404, "Not found"));
  // A link on the way may have changed since the check: the file actually opened must be
  // admitted too.
  if (!opened_file_allowed(*shell, fd)) {
    ::close(fd);
    return finish(request, plain_status(403, "Forbidden"));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return finish(request, plain_status(404, "Not found"));
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  std::optional<std::string_view> range_header;
  if (SoupMessageHeaders *headers = webkit_uri_scheme_request_get_http_headers(request)) {
    if (const char *range = soup_message_headers_get_one(headers, "Range"))
      range_header = range;
  }
  const auto wanted = parse_byte_range(range_header, size);

  Answer answer;
  answer.content_type = std::string(base::content_type_for(*path));
  allow_page_origin(answer.headers.get());
  soup_message_headers_append(answer.headers.get(), "Accept-Ranges", "bytes");
  if (scriptable(answer.content_type)) {
    soup_message_headers_append(answer.headers.get(), "Content-Security-Policy", "sandbox");
    soup_message_headers_append(answer.headers.get(), "X-Content-Type-Options", "nosniff");
  }
  if (wanted.kind == RangeKind::Unsatisfiable) {
    ::close(fd);
    auto refused = plain_status(416, "Range Not Satisfiable");
    // The refusal keeps the origin headers, without which the page's script could not read the
    // 416.
    refused.headers = std::move(answer.headers);
    soup_message_headers_append(refused.headers.get(), "Content-Range",
                                ("bytes */" + std::to_string(size)).c_str());
    return finish(request, std::move(refused));
  }
  if (wanted.kind == RangeKind::Whole) {
    answer.length = static_cast<gint64>(size);
    answer.body = GRef<GInputStream>::adopt(g_unix_input_stream_new(fd, TRUE));
    return finish(request, std::move(answer));
  }
  ByteRange range = wanted.range;
  // Only a range that stops before the last byte is cut. For bytes 0-20971519 of a 104857600-byte
  // file, the length 20971520 drops to 8388608 and `last` becomes 8388607; Content-Range then
  // reports the shorter span, which tells the player where to resume.
  if (range.last + 1 < size)
    range.last = range.first + std::min(range.length(), kMaxRangeRead) - 1;
  answer.status = 206;
  answer.length = static_cast<gint64>(range.length());
  soup_message_headers_append(answer.headers.get(), "Content-Range",
                              ("bytes " + std::to_string(range.first) + "-" +
                               std::to_string(range.last) + "/" + std::to_string(size))
                                  .c_str());
  if (range.last + 1 == size) { // to the end: stream from the offset
    // The stream reads from the descriptor's current position, so this seek decides where the body
    // begins.
    if (::lseek(fd, static_cast<off_t>(range.first), SEEK_SET) < 0) {
      ::close(fd);
      return finish(request, plain_status(500, "Cannot read the file"));
    }
    answer.body = GRef<GInputStream>::adopt(g_unix_input_stream_new(fd, TRUE));
    return finish(request, std::move(answer));
  }
  std::string bytes(range.length(), '\0');
  std::size_t got = 0;
  // pread may give fewer bytes than asked, so each round continues at `first + got`. An
  // interrupted call is repeated; end of file or another error leaves `got` short.
  while (got < bytes.size()) {
    const ssize_t n =
        ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(range.first + got));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got != bytes.size()) { // the file shrank meanwhile
    return finish(request, plain_status(500, "Cannot read the file"));
  }
  answer.body = GRef<GInputStream>::adopt(stream_of(std::move(bytes)));
  finish(request, std::move(answer));
}

} // namespace

std::optional<std::string> asset_path_of(std::string_view uri) {
  // `local_path` checks the host but not the scheme.
  if (!uri.starts_with("asset:"))
    return std::nullopt;
  const auto raw = local_path(uri);
  if (!raw || raw->empty())
    return std::nullopt;
  // "/%2Ftmp%2Fa.png": the path after the first "/" is the encoded absolute path.
  GText decoded(g_uri_unescape_string(raw->c_str() + 1, nullptr));
  if (!decoded || decoded.get()[0] != '/')
    return std::nullopt;
  return std::string(decoded.get());
}

// The handlers keep `shell` as a bare pointer with no destroy callback, so it must outlive their
// use by the context.
void register_schemes(GtkShell &shell, WebKitWebContext *context) {
  webkit_web_context_register_uri_scheme(context, std::string(kAppScheme).c_str(), serve_app,
                                         &shell, nullptr);
  webkit_web_context_register_uri_scheme(context, std::string(kAssetScheme).c_str(), serve_asset,
                                         &shell, nullptr);
  WebKitSecurityManager *security = webkit_web_context_get_security_manager(context);
  for (const auto scheme : {kAppScheme, kAssetScheme}) {
    const std::string name(scheme);
    webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
  }
}

} // namespace ozt::desktop
