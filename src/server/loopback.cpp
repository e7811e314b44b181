/*
 * Receives the browser's sign-in redirect on a local TCP port and picks values out of the
 * resulting URL. LoopbackListener::open binds the port, and loopback_wait then takes over the
 * listener and polls it, handling one connection at a time until a callback arrives, accepting
 * fails or the deadline passes. For each connection, serve reads once, lets callback_url judge the
 * request and writes the matching fixed answer. query_value works on the URL text alone, without a
 * socket.
 */
#include "server/loopback.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/fd.hpp"
#include "server/text.hpp"
#include "support/utf8.hpp"

namespace ozt::server {
namespace {

constexpr std::string_view kPage =
    "<!doctype html><meta charset=utf-8><title>Brivel OZT</title><body style=\""
    "font:15px -apple-system,'Segoe UI',sans-serif;color:#1b2733;background:#f3f5f7;"
    "display:flex;align-items:center;justify-content:center;height:90vh\">"
    "<div style=\"text-align:center\"><h1 style=\"font-size:20px;font-weight:600\">Signed in</h1>"
    "<p>You can close this tab and go back to Brivel OZT.</p></div>";
// The answer's head states this size as literal text in Content-Length, so a change to the page
// must update both numbers.
static_assert(kPage.size() == 370);

constexpr std::string_view kCallbackHead = "HTTP/1.1 200 OK\r\n"
                                           "Content-Type: text/html; charset=utf-8\r\n"
                                           "Content-Length: 370\r\n"
                                           "Connection: close\r\n"
                                           "\r\n";

constexpr std::string_view kNotFoundAnswerText =
    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
static_assert(kNotFoundAnswerText.size() == 64);

std::string system_text(int error) {
  return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

AppError callback_error(int error) {
  return AppError::with_message(0, "callback", system_text(error));
}

// Reads the one request of a connection and answers it; the callback URL when it was one.
std::optional<std::string> serve(int fd, std::chrono::milliseconds read_limit) {
  // SO_RCVTIMEO bounds a blocking recv. On a non-blocking socket recv would return at once with
  // EAGAIN, before the browser's request had come in.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0)
    (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  timeval limit{};
  // The limit is split into seconds and microseconds: 1500 ms becomes 1 s and 500000 us. A limit
  // of 0 would mean waiting without a timeout.
  limit.tv_sec = static_cast<time_t>(read_limit.count() / 1000);
  limit.tv_usec = static_cast<suseconds_t>(read_limit.count() % 1000 * 1000);
  (void)::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);

  std::vector<char> buffer(8192, 0);
  ssize_t n;
  do {
    n = ::recv(fd, buffer.data(), buffer.size(), 0);
  } while (n < 0 && errno == EINTR);
  // A closed connection, a timeout or a read error counts as an empty request, so it gets the 404
  // and the wait goes on.
  auto url = callback_url(std::string_view(buffer.data(), n > 0 ? static_cast<std::size_t>(n) : 0));
  // A failed answer is ignored: the browser may already have gone.
  (void)base::write_all(fd, url ? callback_answer() : not_found_answer());
  return url;
}

} // namespace

std::optional<std::string> callback_url(std::string_view request) {
  const std::string text = support::repair_utf8(request);
  const auto pieces = split_space(text);
  // "GET /callback?code=a HTTP/1.1" gives the target "/callback?code=a". A request of fewer than
  // two words falls back to "/", which fails the prefix test below. The method is not looked at.
  const std::string target = pieces.size() >= 2 ? std::string(pieces[1]) : std::string("/");
  if (!target.starts_with("/callback"))
    return std::nullopt;
  return "http://127.0.0.1" + target;
}

std::string_view callback_answer() {
  // Built once, on the first call, and kept until the program ends, so the returned view stays
  // valid.
  static const std::string answer = std::string(kCallbackHead) + std::string(kPage);
  return answer;
}

std::string_view not_found_answer() { return kNotFoundAnswerText; }

std::expected<LoopbackListener, AppError> LoopbackListener::open() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return std::unexpected(callback_error(errno));
  const int on = 1;
  (void)::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname below then overwrites address with the
  // one chosen, which becomes port().
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
      ::listen(fd, 128) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
    // errno is saved first because close may change it.
    const int error = errno;
    ::close(fd);
    return std::unexpected(callback_error(error));
  }
  return LoopbackListener(fd, ntohs(address.sin_port));
}

LoopbackListener::LoopbackListener(LoopbackListener &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), port_(other.port_) {}

LoopbackListener &LoopbackListener::operator=(LoopbackListener &&other) noexcept {
  if (this != &other) {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    port_ = other.port_;
  }
  return *this;
}

LoopbackListener::~LoopbackListener() {
  if (fd_ >= 0)
    ::close(fd_);
}

std::expected<std::string, AppError> loopback_wait(LoopbackListener listener,
                                                   const LoopbackLimits &limits) {
  const int fd = listener.fd();
  const int flags = ::fcntl(fd, F_GETFL);
  // A blocking accept would sleep until someone connects and could miss the deadline, so the
  // listener is polled instead.
  if (flags >= 0)
    (void)::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + limits.deadline;
  for (;;) {
    // The deadline is tested between connections, not during one. A connection accepted just
    // before it is still served and can prolong the wait by about read_limit.
    if (std::chrono::steady_clock::now() > deadline)
      return std::unexpected(AppError::make(0, "timeout", "Sign-in timed out. Try again."));
    const int connection = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      const int error = errno;
      if (error == EAGAIN || error == EWOULDBLOCK) {
        // The pause keeps the loop from spinning, at the cost of noticing a new connection up to
        // idle_sleep late.
        std::this_thread::sleep_for(limits.idle_sleep);
        continue;
      }
      // A peer that gave up before being accepted is not a reason to end the sign-in.
      if (error == EINTR || error == ECONNABORTED)
        continue;
      return std::unexpected(callback_error(error));
    }
    auto url = serve(connection, limits.read_limit);
    ::close(connection);
    if (url)
      return std::move(*url); // the listener closes as it goes out of scope
  }
}

std::optional<std::string> query_value(std::string_view url, std::string_view key) {
  // The query ends where the fragment begins; a "?" inside the fragment starts no query.
  url = url.substr(0, url.find('#'));
  const auto question = url.find('?');
  if (question == std::string_view::npos)
    return std::nullopt;
  auto query = url.substr(question + 1);
  while (!query.empty()) {
    const auto amp = query.find('&');
    const auto piece = query.substr(0, amp);
    // The query moves past this piece before anything is tested, so skipping an empty piece, as in
    // "a=1&&b=2", still makes progress. After the last piece it becomes empty and ends the loop.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (piece.empty())
      continue;
    const auto eq = piece.find('=');
    const auto name = form_decode(piece.substr(0, eq));
    if (name == key)
      return eq == std::string_view::npos ? std::string() : form_decode(piece.substr(eq + 1));
  }
  return std::nullopt;
}

} // namespace ozt::server
