/*
 * Runs a local HTTP server that plays the remote service for tests, with a sign-in flow using
 * PKCE, rotating refresh tokens and scripted faults. Every request goes through dispatch, which
 * records it, applies the next cue for its path and then calls the route for its method and path.
 * The authorize route stores a code that the token route exchanges for tokens, and the refresh
 * route swaps those for new ones. Server threads and the test share this state under one mutex.
 * Separate helpers follow redirects like a browser and stream large bodies.
 */
#include "support/stand_in_service.hpp"

#include <algorithm>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "support/json.hpp"

namespace ozt::testing {
namespace {

const char *const kJson = "application/json";

// Keeps a missing parameter apart from an empty one; a missing one compares unequal to any string,
// so the checks in the authorize route fail without a separate test.
std::optional<std::string> param(const httplib::Request &request, const char *key) {
  if (!request.has_param(key))
    return std::nullopt;
  return request.get_param_value(key);
}

// Appends "name=value" pairs to a URL, form-encoding the values as the service would.
std::string with_query(const std::string &url,
                       const std::vector<std::pair<std::string, std::string>> &pairs) {
  std::string out = url;
  // A URL that already has a query is extended with an ampersand: /callback becomes
  // /callback?code=code-1&state=s, and /callback?a=1 becomes /callback?a=1&code=code-1&state=s.
  char sep = url.find('?') == std::string::npos ? '?' : '&';
  for (const auto &[name, value] : pairs) {
    out += sep;
    out += name + "=" + httplib::detail::encode_query_param(value);
    sep = '&';
  }
  return out;
}

} // namespace

// A header that was not sent reads the same as one sent empty.
std::string StandInService::Recorded::header(const std::string &name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

// Computes the PKCE S256 challenge: SHA-256, then base64 in the URL alphabet without padding. The
// 32-byte digest encodes to 44 characters ending in one equals sign, which leaves the 43 that the
// authorize route requires. The buffer also has room for the terminating NUL that EVP_EncodeBlock
// writes.
std::string s256(const std::string &text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char *>(text.data()), text.size(), digest);
  unsigned char encoded[64] = {};
  const int n = EVP_EncodeBlock(encoded, digest, sizeof digest);
  std::string out(reinterpret_cast<char *>(encoded), static_cast<std::size_t>(n));
  for (auto &c : out)
    c = c == '+' ? '-' : c == '/' ? '_' : c;
  out.erase(std::remove(out.begin(), out.end(), '='), out.end());
  return out;
}

std::string StandInService::error_body(const std::string &code, const std::string &message) {
  Json body = Json::object();
  body["error"] = Json{{"code", code}, {"message", message}};
  return body.dump();
}

StandInService::StandInService() {
  // Stalled handlers hold a thread each; leave plenty for the requests that follow.
  http_.new_task_queue = [] { return new httplib::ThreadPool(48); };
  const Handler all = [this](const httplib::Request &q, httplib::Response &r) { dispatch(q, r); };
  http_.Get(".*", all);
  http_.Post(".*", all);
  http_.Put(".*", all);
  http_.Patch(".*", all);
  http_.Delete(".*", all);
  http_.Options(".*", all);
  // Fills the route table without taking the lock, so it has to come before the listening thread
  // starts.
  add_service_routes();
  // Binding here, ahead of the thread, makes the port known by the time the constructor returns.
  port_ = http_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { http_.listen_after_bind(); });
  // Waiting for the server to report itself running keeps a test's first request, or an early
  // stop, from racing its start.
  while (!http_.is_running())
    std::this_thread::yield();
}

StandInService::~StandInService() { stop(); }

// Stalls are released first, because a handler still waiting in one would hold up the shutdown
// until its time ran out. The joinable check lets a test call this before the destructor calls it
// again.
void StandInService::stop() {
  release_stalls();
  http_.stop();
  if (thread_.joinable())
    thread_.join();
}

std::string StandInService::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

// Paths match exactly, and a second handler for the same method and path replaces the first,
// built-in routes included.
void StandInService::route(const std::string &method, const std::string &path, Handler handler) {
  std::lock_guard lock(mu_);
  routes_[{method, path}] = std::move(handler);
}

// Cues for a path form a queue, each used by one request in order of arrival, whatever the method.
void StandInService::cue(const std::string &path, Cue cue) {
  std::lock_guard lock(mu_);
  cues_[path].push_back(std::move(cue));
}

void StandInService::release_stalls() {
  {
    std::lock_guard lock(mu_);
    // Stays set, so a stall that begins after the release does not wait either.
    stalls_released_ = true;
  }
  released_.notify_all();
}

// Answers true when the stalls were released and false when the limit ran out.
bool StandInService::wait_stall(std::chrono::milliseconds limit) {
  std::unique_lock lock(mu_);
  return released_.wait_for(lock, limit, [&] { return stalls_released_; });
}

// Copies the matching requests in order of arrival; an empty path selects them all.
std::vector<StandInService::Recorded> StandInService::requests(const std::string &path) const {
  std::lock_guard lock(mu_);
  std::vector<Recorded> out;
  for (const auto &r : requests_)
    if (path.empty() || r.path == path)
      out.push_back(r);
  return out;
}

std::size_t StandInService::count(const std::string &path) const { return requests(path).size(); }

void StandInService::dispatch(const httplib::Request &request, httplib::Response &response) {
  std::optional<Cue> cue;
  Handler handler;
  {
    // Recording comes before any stall, so a test can see a request that is still being held. The
    // cue and a copy of the handler are taken under the lock but used after it, since the handlers
    // lock the same mutex and a stall would block every other request.
    std::lock_guard lock(mu_);
    requests_.push_back(
        Recorded{request.method, request.path, request.params, request.headers, request.body});
    if (auto it = cues_.find(request.path); it != cues_.end() && !it->second.empty()) {
      cue = std::move(it->second.front());
      it->second.pop_front();
    }
    if (auto it = routes_.find({request.method, request.path}); it != routes_.end())
      handler = it->second;
  }
  if (cue) {
    if (cue->stall.count() > 0)
      wait_stall(cue->stall);
    if (cue->drop) {
      // The full length is announced but only half is written, so the client sees the connection
      // break: the default 64 bytes stop after 32. The default exists so that an empty cue still
      // has something to cut short. The provider keeps its own copy because it runs after this
      // function has returned.
      const std::string body = cue->body.empty() ? std::string(64, 'x') : cue->body;
      response.status = cue->status;
      response.set_content_provider(
          body.size(), cue->content_type,
          [body](std::size_t offset, std::size_t, httplib::DataSink &sink) {
            if (offset == 0)
              sink.write(body.data(), body.size() / 2);
            return false; // breaks the connection mid-body
          });
      return;
    }
    // With then_route set the cue serves only as a delay, and the request goes on to its normal
    // route.
    if (!cue->then_route) {
      response.status = cue->status;
      response.set_content(cue->body, cue->content_type);
      return;
    }
  }
  if (!handler) {
    response.status = 404;
    response.set_content(error_body("not_found", "Not found."), kJson);
    return;
  }
  handler(request, response);
}

// The caller must hold the mutex. The serial is shared with authorization codes, so a sign-in that
// gets code-1 is followed by tokens numbered 2. The serial makes each token unique, and the hash
// part is derived from it, so runs are repeatable.
StandInService::Tokens StandInService::mint_locked() {
  ++serial_;
  Tokens t{
      "at-" + std::to_string(serial_) + "-" + s256(std::to_string(serial_) + "a").substr(0, 12),
      "rt-" + std::to_string(serial_) + "-" + s256(std::to_string(serial_) + "r").substr(0, 12),
      expires_in_};
  access_.insert(t.access);
  refresh_.insert(t.refresh);
  issued_.push_back(t);
  return t;
}

StandInService::Tokens StandInService::issue_tokens() {
  std::lock_guard lock(mu_);
  return mint_locked();
}

// Affects tokens minted from now on. The lifetime is only reported to the client; access_valid
// checks membership and no clock.
void StandInService::set_expires_in(std::uint64_t seconds) {
  std::lock_guard lock(mu_);
  expires_in_ = seconds;
}

// The error is returned by every valid authorize request until it is set back to nullopt.
void StandInService::set_authorize_error(std::optional<std::string> error) {
  std::lock_guard lock(mu_);
  authorize_error_ = std::move(error);
}

bool StandInService::access_valid(const std::string &token) const {
  std::lock_guard lock(mu_);
  return access_.contains(token);
}

bool StandInService::refresh_valid(const std::string &token) const {
  std::lock_guard lock(mu_);
  return refresh_.contains(token);
}

std::vector<std::string> StandInService::revoked() const {
  std::lock_guard lock(mu_);
  return revoked_;
}

std::vector<StandInService::Tokens> StandInService::issued() const {
  std::lock_guard lock(mu_);
  return issued_;
}

// Takes the lock through access_valid, so it must not be called with the mutex held. The 7 skips
// the prefix including its space, and the prefix match is case-sensitive.
bool StandInService::authorized(const httplib::Request &request) const {
  const auto value = request.get_header_value("Authorization");
  return value.starts_with("Bearer ") && access_valid(value.substr(7));
}

void StandInService::add_service_routes() {
  // The routes capture these two helpers by value because they outlive this function.
  const auto token_answer = [](httplib::Response &response, const Tokens &t) {
    Json body = Json::object();
    body["accessToken"] = t.access;
    body["refreshToken"] = t.refresh;
    body["expiresIn"] = t.expires_in;
    response.set_content(body.dump(), kJson);
  };
  const auto refuse = [](httplib::Response &response, int status, const std::string &code) {
    response.status = status;
    response.set_content(error_body(code, "Refused: " + code + "."), kJson);
  };

  routes_[{"GET", "/desktop/authorize"}] = [this](const httplib::Request &q, httplib::Response &r) {
    const auto redirect = param(q, "redirect_uri").value_or("");
    const auto state = param(q, "state");
    const auto challenge = param(q, "code_challenge").value_or("");
    const bool valid = param(q, "response_type") == "code" &&
                       param(q, "client_id") == "brivel-ozt-desktop" &&
                       param(q, "code_challenge_method") == "S256" && challenge.size() == 43 &&
                       redirect.starts_with("http://127.0.0.1:") &&
                       redirect.ends_with("/callback") && state && !state->empty();
    // A bad request is answered directly with 400 and never redirected, since the redirect address
    // itself may be what failed the check.
    if (!valid) {
      r.status = 400;
      r.set_content("bad authorisation request", "text/plain");
      return;
    }
    std::lock_guard lock(mu_);
    if (authorize_error_) {
      r.set_redirect(with_query(redirect, {{"error", *authorize_error_}, {"state", *state}}));
      return;
    }
    const auto code = "code-" + std::to_string(++serial_);
    // The challenge and redirect are kept with the code so that the exchange can demand the
    // matching verifier and the same redirect.
    codes_[code] = Grant{challenge, redirect};
    r.set_redirect(with_query(redirect, {{"code", code}, {"state", *state}}));
  };

  routes_[{"POST", "/api/v1/auth/token"}] = [this, token_answer, refuse](const httplib::Request &q,
                                                                         httplib::Response &r) {
    // With exceptions turned off a parse failure yields a discarded value, which is not an object
    // and so falls into the bad_request answer. The contains checks must come before the lookups,
    // because indexing a const object needs an existing key.
    const auto body = Json::parse(q.body, nullptr, false);
    if (!body.is_object() || !body.contains("code") || !body["code"].is_string() ||
        !body.contains("codeVerifier") || !body["codeVerifier"].is_string() ||
        body.value("grantType", "") != "authorization_code" || !body.contains("redirectUri"))
      return refuse(r, 400, "bad_request");
    std::unique_lock lock(mu_);
    auto grant = codes_.find(body["code"].get<std::string>());
    if (grant == codes_.end())
      return refuse(r, 400, "invalid_grant");
    const auto expected = grant->second;
    // Erased before the verifier is checked, so a failed attempt spends the code as well.
    codes_.erase(grant); // a code is good for one exchange
    if (s256(body["codeVerifier"].get<std::string>()) != expected.challenge ||
        body["redirectUri"] != expected.redirect_uri)
      return refuse(r, 400, "invalid_grant");
    const auto tokens = mint_locked();
    lock.unlock();
    token_answer(r, tokens);
  };

  routes_[{"POST", "/api/v1/auth/refresh"}] = [this, token_answer, refuse](
                                                  const httplib::Request &q, httplib::Response &r) {
    const auto body = Json::parse(q.body, nullptr, false);
    if (!body.is_object() || !body.contains("refreshToken") || !body["refreshToken"].is_string())
      return refuse(r, 400, "bad_request");
    // Spending the old token and minting the new pair happen under one lock, so of two
    // simultaneous requests with the same token one succeeds and the other gets 401.
    std::unique_lock lock(mu_);
    // Refresh tokens rotate: the old one is spent by its use.
    if (refresh_.erase(body["refreshToken"].get<std::string>()) == 0)
      return refuse(r, 401, "invalid_token");
    const auto tokens = mint_locked();
    lock.unlock();
    token_answer(r, tokens);
  };

  // Answers 204 whatever the body holds. A token that was never issued is still listed as revoked,
  // and access tokens minted alongside a revoked one stay valid.
  routes_[{"POST", "/api/v1/auth/revoke"}] = [this](const httplib::Request &q,
                                                    httplib::Response &r) {
    const auto body = Json::parse(q.body, nullptr, false);
    if (body.is_object() && body.contains("refreshToken") && body["refreshToken"].is_string()) {
      std::lock_guard lock(mu_);
      const auto token = body["refreshToken"].get<std::string>();
      refresh_.erase(token);
      revoked_.push_back(token);
    }
    r.status = 204;
  };

  routes_[{"GET", "/api/v1/meta"}] = [](const httplib::Request &, httplib::Response &r) {
    r.set_content(R"({"apiVersion":1,"minDesktop":"0.1.0","name":"Brivel OZT"})", kJson);
  };
}

std::optional<BrowserVisit> browse(const std::string &start) {
  std::string url = start;
  // Five requests at most, so a redirect loop ends in nullopt instead of running on.
  for (int hop = 0; hop < 5; ++hop) {
    const std::string scheme = "http://";
    if (!url.starts_with(scheme))
      return std::nullopt;
    const auto slash = url.find('/', scheme.size());
    const auto authority = url.substr(scheme.size(), slash - scheme.size());
    const auto target = slash == std::string::npos ? std::string("/") : url.substr(slash);
    const auto colon = authority.rfind(':');
    const auto host = authority.substr(0, colon);
    const int port = colon == std::string::npos ? 80 : std::stoi(authority.substr(colon + 1));
    httplib::Client client(host, port);
    client.set_url_encode(false); // the target is already encoded
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(10));
    auto result = client.Get(target.c_str());
    if (!result)
      return std::nullopt;
    if (result->status >= 300 && result->status < 400 && result->has_header("Location")) {
      // The address has to be absolute: a relative one fails the scheme check on the next round
      // and ends the visit with nullopt.
      url = result->get_header_value("Location");
      continue;
    }
    // Any other status, errors included, counts as the final page, reported with the URL that
    // served it.
    return BrowserVisit{result->status, result->body, url};
  }
  return std::nullopt;
}

StandInService::Handler repeated_body(std::string content_type, const std::string &unit,
                                      std::uint64_t total,
                                      std::shared_ptr<std::atomic<std::uint64_t>> sent,
                                      std::function<void(std::uint64_t sent)> before_chunk) {
  auto chunk = std::make_shared<std::string>();
  // Builds at least 1 MiB out of whole units, so repeated chunks join without a seam: a 3-byte
  // unit gives 1048578 bytes. The unit must not be empty, or this loop would never end.
  while (chunk->size() < (1u << 20))
    *chunk += unit;
  return [=](const httplib::Request &, httplib::Response &r) {
    r.set_chunked_content_provider(content_type, [=](std::size_t, httplib::DataSink &sink) {
      // The counter belongs to the caller and is not reset per request, so a second request with
      // the same counter continues from where it stands and gets an empty body once the total is
      // reached.
      if (*sent >= total) {
        sink.done();
        return true;
      }
      if (before_chunk)
        before_chunk(sent->load());
      // The last write is cut to what remains: with a 1-byte unit and a total of 1500000 the
      // writes are 1048576 and then 451424 bytes.
      const auto n =
          static_cast<std::size_t>(std::min<std::uint64_t>(chunk->size(), total - *sent));
      if (!sink.write(chunk->data(), n))
        return false; // the client has gone
      *sent += n;
      return true;
    });
  };
}

} // namespace ozt::testing
