#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace ozt::testing {

// The service's desktop interface, served on 127.0.0.1 at an ephemeral port inside the test
// process: the authorisation page (with PKCE checking), the token, refresh, revoke and meta
// endpoints, plus whatever routes a test adds. It records every request and answers the next
// request to a path from a queue of cues (a status, a stall, a dropped body) when one is queued.
class StandInService {
public:
  using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

  // What the next request to a path gets instead of its route's answer.
  struct Cue {
    int status = 500;
    std::string body; // sent as is
    std::string content_type = "application/json";
    std::chrono::milliseconds stall{0}; // wait this long first (or until released)
    bool drop = false;       // send the head and half of the body, then close the connection
    bool then_route = false; // after the stall, answer with the route after all
  };

  struct Recorded {
    std::string method;
    std::string path; // without the query
    httplib::Params params;
    httplib::Headers headers;
    std::string body;
    std::string header(const std::string &name) const;
  };

  struct Tokens {
    std::string access;
    std::string refresh;
    std::uint64_t expires_in = 0;
  };

  StandInService();
  ~StandInService();

  // Ends every stall and waits for the handlers still running; a fixture whose routes capture
  // members declared after the service calls it before those members go.
  void stop();
  StandInService(const StandInService &) = delete;
  StandInService &operator=(const StandInService &) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>": the origin the program signs in to.
  std::string origin() const;

  // Adds or replaces the route for a method and an exact path (query aside). Any thread, any time.
  void route(const std::string &method, const std::string &path, Handler handler);
  // Queues a cue for the next request to `path`.
  void cue(const std::string &path, Cue cue);
  // Ends every stall at once (the destructor does too).
  void release_stalls();

  // Requests received so far, all of them or those to one path.
  std::vector<Recorded> requests(const std::string &path = "") const;
  std::size_t count(const std::string &path) const;

  // Mints a valid token pair, as a sign-in would, and returns it.
  Tokens issue_tokens();
  // The lifetime the token endpoints hand out (default 3600 s).
  void set_expires_in(std::uint64_t seconds);
  // The authorisation page redirects with this "error" (e.g. "access_denied") instead of a code.
  void set_authorize_error(std::optional<std::string> error);
  bool access_valid(const std::string &token) const;
  bool refresh_valid(const std::string &token) const;
  std::vector<std::string> revoked() const;
  // Every token pair handed out so far, for tests that look for leaks.
  std::vector<Tokens> issued() const;
  // Whether the request carries "Bearer <a valid access token>".
  bool authorized(const httplib::Request &request) const;

  // A JSON error body of the service's form.
  static std::string error_body(const std::string &code, const std::string &message);

private:
  void dispatch(const httplib::Request &request, httplib::Response &response);
  void add_service_routes();
  bool wait_stall(std::chrono::milliseconds limit);
  Tokens mint_locked();

  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;

  mutable std::mutex mu_;
  std::condition_variable released_;
  bool stalls_released_ = false;                                  // guarded by mu_
  std::map<std::pair<std::string, std::string>, Handler> routes_; // guarded by mu_
  std::map<std::string, std::deque<Cue>> cues_;                   // guarded by mu_
  std::vector<Recorded> requests_;                                // guarded by mu_
  struct Grant {
    std::string challenge, redirect_uri;
  };
  std::map<std::string, Grant> codes_;         // guarded by mu_
  std::set<std::string> access_, refresh_;     // guarded by mu_
  std::vector<std::string> revoked_;           // guarded by mu_
  std::vector<Tokens> issued_;                 // guarded by mu_
  std::uint64_t expires_in_ = 3600;            // guarded by mu_
  std::optional<std::string> authorize_error_; // guarded by mu_
  std::uint64_t serial_ = 0;                   // guarded by mu_
};

// The tests' system browser: GETs the URL and follows redirects (the authorisation page's to the
// loopback callback included), as a browser would. Answers the final status and body, or
// nullopt when a connection failed.
struct BrowserVisit {
  int status = 0;
  std::string body;
  std::string last_url;
};
std::optional<BrowserVisit> browse(const std::string &url);

// base64url without padding of SHA-256(text), the PKCE S256 challenge.
std::string s256(const std::string &text);

// A 200 answer whose body is `unit` over and over, sent in chunks of about 1 MiB: `total` bytes
// in all, or fewer when the client stops taking them (a large `total` stands for a body that
// never ends, yet a client that never stops still ends the test). `sent` counts the bytes handed
// to the connection; `before_chunk`, given that count, may hold the next chunk back.
StandInService::Handler repeated_body(std::string content_type, const std::string &unit,
                                      std::uint64_t total,
                                      std::shared_ptr<std::atomic<std::uint64_t>> sent,
                                      std::function<void(std::uint64_t sent)> before_chunk = {});

} // namespace ozt::testing
