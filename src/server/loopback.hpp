#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "base/app_error.hpp"

namespace ozt::server {

using base::AppError;

// The callback URL "http://127.0.0.1<target>" when the request's target (its second word, invalid
// UTF-8 repaired) begins "/callback"; nullopt for any other request.
[[nodiscard]] std::optional<std::string> callback_url(std::string_view request);

// The answer to a browser request for "/callback...": the "Signed in" page, 469 bytes in all.
std::string_view callback_answer();
// The answer to any other request on the loopback port (64 bytes).
std::string_view not_found_answer();

// How long the sign-in listens. The defaults are the program's; tests shorten them.
struct LoopbackLimits {
  std::chrono::milliseconds deadline = std::chrono::seconds(300); // for the whole wait
  std::chrono::milliseconds read_limit = std::chrono::seconds(5); // for one connection's request
  std::chrono::milliseconds idle_sleep = std::chrono::milliseconds(100); // between accept tries
};

// A TCP listener on 127.0.0.1 at a port the system picks; closed when destroyed. Move-only.
class LoopbackListener {
public:
  // Opens it; failures are status 0, code "callback" with the system's text.
  [[nodiscard]] static std::expected<LoopbackListener, AppError> open();
  LoopbackListener(LoopbackListener &&other) noexcept;
  LoopbackListener &operator=(LoopbackListener &&other) noexcept;
  ~LoopbackListener();

  std::uint16_t port() const { return port_; }
  int fd() const { return fd_; }

private:
  LoopbackListener(int fd, std::uint16_t port) : fd_(fd), port_(port) {}
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// `loopback_wait`: accepts connections until one asks for a target beginning "/callback", which
// gets the "Signed in" page; any other request gets 404 and the wait goes on. Each connection is
// read once (at most 8192 bytes, within `read_limit`). Answers the callback URL
// "http://127.0.0.1<target>", or {0, "timeout", "Sign-in timed out. Try again."} past the
// deadline, or {0, "callback", <system text>} when accepting fails. Blocks: blocking pool only.
[[nodiscard]] std::expected<std::string, AppError> loopback_wait(LoopbackListener listener,
                                                                 const LoopbackLimits &limits = {});

// `query_value`: the form-decoded value of the first pair of the URL's query whose decoded name
// is `key`, byte for byte; nullopt without a query or such a pair.
[[nodiscard]] std::optional<std::string> query_value(std::string_view url, std::string_view key);

} // namespace ozt::server
