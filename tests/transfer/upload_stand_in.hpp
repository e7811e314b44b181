#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/sha.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include "support/json.hpp"
#include "support/stand_in_service.hpp"

namespace ozt::transfer::testing {

// The hex SHA-256 of some bytes, as the service checks an assembled file.
inline std::string sha256_hex(const std::string &bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char b : digest) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0xF]);
  }
  return out;
}

// What the service does with one chunk: store all of it, or `keep` bytes of it and then answer
// with `status`, answer 200 but break the body off (`drop`), close the connection without any
// answer (`cut`), or hold the answer past the client's time limit (`stall`). With `claim`, a 200
// or 409 answer states that offset as `received` (409: `current.received`), whatever it holds.
struct ChunkFate {
  std::size_t keep = SIZE_MAX; // bytes stored; SIZE_MAX: the whole chunk
  int status = 200;
  bool drop = false;
  bool cut = false;
  std::chrono::milliseconds stall{0};
  std::optional<std::uint64_t> claim;
};

// Ends the connection a request came on before any answer, as a network that drops it would.
// The server's socket is the one whose own port is the service's and whose peer is the client's;
// it is shut down, not closed, as the server still owns it.
inline void cut_connection(const httplib::Request &q) {
  std::error_code ec;
  for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    const int fd = std::atoi(entry.path().filename().c_str());
    sockaddr_in own{}, peer{};
    socklen_t own_size = sizeof own, peer_size = sizeof peer;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&own), &own_size) != 0 ||
        own.sin_family != AF_INET ||
        ::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peer_size) != 0)
      continue;
    if (ntohs(own.sin_port) == q.local_port && ntohs(peer.sin_port) == q.remote_port) {
      ::shutdown(fd, SHUT_RDWR);
      return;
    }
  }
  ADD_FAILURE() << "no connection from port " << q.remote_port << " to cut";
}

// Resumable uploads on the stand-in service for one matter: the start (a duplicate of a finished
// upload is refused with 409, an unfinished one of the same file resumes), chunks at the offset
// the service holds (else 409 with current.received), status, and the completion, which checks
// the assembled file's size and SHA-256. Tests decide each chunk's fate.
class UploadStandIn {
public:
  struct Upload {
    std::string id, filename, sha256, mime_type;
    std::uint64_t size = 0;
    std::string held; // the bytes received so far, in order
    bool complete = false;
    Json fields;
  };

  UploadStandIn(ozt::testing::StandInService &service, const std::string &matter_path)
      : service_(service), uploads_path_("/api/v1/matters/" + matter_path + "/uploads") {
    service_.route("POST", uploads_path_,
                   [this](const httplib::Request &q, httplib::Response &r) { start(q, r); });
  }

  // Decides the fate of each chunk; by default every chunk is stored whole.
  std::function<ChunkFate(const Upload &, std::uint64_t offset, std::size_t length)> chunk_fate;
  // Decides the status re-read's answer: 0 answers normally, else that status without `received`.
  std::function<int(const Upload &)> status_fate;

  std::map<std::string, Upload> uploads() const {
    std::lock_guard lock(mu_);
    return uploads_;
  }
  // The upload of a file's bytes, by its SHA-256.
  std::optional<Upload> upload_of(const std::string &bytes) const {
    const auto sha256 = sha256_hex(bytes);
    std::lock_guard lock(mu_);
    for (const auto &[_, u] : uploads_)
      if (u.sha256 == sha256)
        return u;
    return std::nullopt;
  }
  // The offset of every chunk sent so far, whatever became of it, in order.
  std::vector<std::uint64_t> chunk_offsets() const {
    std::lock_guard lock(mu_);
    return offsets_;
  }
  const std::string &uploads_path() const { return uploads_path_; }

private:
  static void json(httplib::Response &r, int status, const Json &body) {
    r.status = status;
    r.set_content(body.dump(), "application/json");
  }
  bool refuse_unauthorised(const httplib::Request &q, httplib::Response &r) {
    if (service_.authorized(q))
      return false;
    json(r, 401, Json::parse(ozt::testing::StandInService::error_body("unauthorized", "Sign in.")));
    return true;
  }

  void start(const httplib::Request &q, httplib::Response &r) {
    if (refuse_unauthorised(q, r))
      return;
    const auto body = Json::parse(q.body, nullptr, false);
    if (!body.is_object() || !body["filename"].is_string() || !body["sha256"].is_string() ||
        !body["size"].is_number_unsigned() || !body["mimeType"].is_string())
      return json(r, 400,
                  Json::parse(ozt::testing::StandInService::error_body("bad_request", "?")));
    std::lock_guard lock(mu_);
    for (auto &[id, u] : uploads_) {
      if (u.sha256 != body["sha256"] || u.size != body["size"])
        continue;
      if (u.complete)
        return json(r, 409,
                    {{"error", {{"code", "duplicate"}, {"message", "Already in the case."}}},
                     {"duplicateOf", {{"id", "ev-" + id}, {"code", "E-" + id}}}});
      return json(r, 200, {{"uploadId", id}, {"received", u.held.size()}});
    }
    const auto id = std::to_string(uploads_.size() + 1);
    auto &u = uploads_[id];
    u = Upload{id,
               body["filename"].get<std::string>(),
               body["sha256"].get<std::string>(),
               body["mimeType"].get<std::string>(),
               body["size"].get<std::uint64_t>(),
               {},
               false,
               nullptr};
    const auto path = uploads_path_ + "/" + id;
    service_.route("PUT", path, [this, id](const httplib::Request &q, httplib::Response &r) {
      chunk(id, q, r);
    });
    service_.route("GET", path, [this, id](const httplib::Request &q, httplib::Response &r) {
      status(id, q, r);
    });
    service_.route(
        "POST", path + "/complete",
        [this, id](const httplib::Request &q, httplib::Response &r) { complete(id, q, r); });
    json(r, 201, {{"uploadId", id}});
  }

  void chunk(const std::string &id, const httplib::Request &q, httplib::Response &r) {
    const auto offset = std::stoull(q.get_param_value("offset"));
    {
      std::lock_guard lock(mu_);
      offsets_.push_back(offset);
    }
    if (refuse_unauthorised(q, r))
      return;
    ChunkFate fate;
    {
      std::lock_guard lock(mu_);
      auto &u = uploads_.at(id);
      if (offset != u.held.size() || u.complete)
        return json(r, 409, {{"current", {{"received", u.held.size()}}}});
      if (chunk_fate)
        fate = chunk_fate(u, offset, q.body.size());
      u.held += q.body.substr(0, std::min(fate.keep, q.body.size()));
    }
    if (fate.stall.count() > 0)
      std::this_thread::sleep_for(fate.stall); // the client gives up first
    std::uint64_t received = 0;
    {
      std::lock_guard lock(mu_);
      received = uploads_.at(id).held.size();
    }
    if (fate.cut)
      return cut_connection(q);
    if (fate.drop) {
      const std::string body = Json{{"received", received}}.dump();
      r.set_content_provider(body.size(), "application/json",
                             [body](std::size_t, std::size_t, httplib::DataSink &sink) {
                               sink.write(body.data(), body.size() / 2);
                               return false; // breaks the connection mid-body
                             });
      return;
    }
    if (fate.claim && fate.status == 409)
      return json(r, 409, {{"current", {{"received", *fate.claim}}}});
    if (fate.status != 200)
      return json(r, fate.status,
                  Json::parse(ozt::testing::StandInService::error_body("busy", "Try later.")));
    json(r, 200, {{"received", fate.claim.value_or(received)}});
  }

  void status(const std::string &id, const httplib::Request &q, httplib::Response &r) {
    if (refuse_unauthorised(q, r))
      return;
    std::lock_guard lock(mu_);
    const auto &u = uploads_.at(id);
    if (status_fate)
      if (const int code = status_fate(u); code != 0)
        return json(r, code, Json::parse(ozt::testing::StandInService::error_body("busy", "?")));
    json(r, 200, {{"received", u.held.size()}});
  }

  void complete(const std::string &id, const httplib::Request &q, httplib::Response &r) {
    if (refuse_unauthorised(q, r))
      return;
    std::lock_guard lock(mu_);
    auto &u = uploads_.at(id);
    if (u.held.size() != u.size || sha256_hex(u.held) != u.sha256)
      return json(r, 422,
                  Json::parse(ozt::testing::StandInService::error_body(
                      "corrupt", "The file does not match its fingerprint.")));
    u.complete = true;
    u.fields = Json::parse(q.body, nullptr, false);
    json(r, 200, {{"id", "ev-" + id}, {"code", "E-" + id}, {"title", u.filename}});
  }

  ozt::testing::StandInService &service_;
  const std::string uploads_path_;
  mutable std::mutex mu_;
  std::map<std::string, Upload> uploads_; // guarded by mu_
  std::vector<std::uint64_t> offsets_;    // guarded by mu_
};

} // namespace ozt::transfer::testing
