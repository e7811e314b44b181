#pragma once

// Real minisign keys and signatures made by Debian's minisign tool, and a manifest server on
// 127.0.0.1, for the update facility's tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include <httplib.h>

#include "support/test_files.hpp"

namespace ozt::testing {

inline std::string base64(const std::string &bytes) {
  static const char *const kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 |
                       (unsigned char)bytes[i + 2];
    for (int s = 18; s >= 0; s -= 6)
      out += kAlphabet[(v >> s) & 63];
  }
  if (i + 1 == bytes.size()) {
    const unsigned v = (unsigned char)bytes[i] << 16;
    out += std::string{kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63]} + "==";
  } else if (i + 2 == bytes.size()) {
    const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
    out +=
        std::string{kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63]} + "=";
  }
  return out;
}

// A minisign key pair without a password in a temporary folder.
class MinisignKeyPair {
public:
  explicit MinisignKeyPair(const std::string &name) {
    dir_ = std::filesystem::temp_directory_path() /
           ("ozt-minisign-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const std::string command = "minisign -G -W -p '" + (dir_ / "key.pub").string() + "' -s '" +
                                (dir_ / "key.sec").string() + "' >/dev/null 2>&1 </dev/null";
    ok_ = std::system(command.c_str()) == 0;
  }
  ~MinisignKeyPair() { std::filesystem::remove_all(dir_); }

  bool ok() const { return ok_; }
  // The compiled-in form: base64 of the whole public key file.
  std::string pubkey() const { return base64(read_all(dir_ / "key.pub")); }

  // The ".minisig" file text of `data`; `legacy` signs the bare data instead of its hash.
  // `comment` is the trusted comment (no single quotes).
  std::string sign_file(const std::string &data, bool legacy = false,
                        const std::string &comment = "Brivel OZT test") const {
    std::lock_guard lock(mu_);
    const auto file = dir_ / "package";
    std::ofstream(file, std::ios::binary) << data;
    return sign_path_locked(file, legacy, comment);
  }
  // The manifest's form: base64 of the ".minisig" file.
  std::string sign(const std::string &data, bool legacy = false) const {
    return base64(sign_file(data, legacy));
  }
  // The manifest's form of a signature whose trusted comment names `version` as publishing
  // expects it.
  std::string sign_as(const std::string &data, const std::string &version) const {
    return base64(sign_file(data, false, "version:" + version));
  }
  // The same for a package already on disk.
  std::string sign_path_as(const std::filesystem::path &file, const std::string &version) const {
    std::lock_guard lock(mu_);
    return base64(sign_path_locked(file, false, "version:" + version));
  }

private:
  std::string sign_path_locked(const std::filesystem::path &file, bool legacy,
                               const std::string &comment) const {
    const auto signature = dir_ / "package.minisig";
    std::filesystem::remove(signature);
    const std::string command = std::string("minisign -S ") + (legacy ? "-l " : "") + "-s '" +
                                (dir_ / "key.sec").string() + "' -m '" + file.string() + "' -x '" +
                                signature.string() + "' -t '" + comment +
                                "' >/dev/null 2>&1 </dev/null";
    if (std::system(command.c_str()) != 0)
      return {};
    return read_all(signature);
  }

  std::filesystem::path dir_;
  bool ok_ = false;
  mutable std::mutex mu_;
};

// An HTTP server on 127.0.0.1 on a thread of its own; each path's answer can be replaced while
// it runs.
class LocalServer {
public:
  using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

  LocalServer() {
    server_.Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
      Handler handler;
      {
        std::lock_guard lock(mu_);
        const auto it = routes_.find(req.path);
        if (it != routes_.end())
          handler = it->second;
      }
      if (handler)
        handler(req, res);
      else
        res.status = 404;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop() that comes before the loop runs is lost, and the join would then wait forever.
    while (!server_.is_running())
      std::this_thread::yield();
  }
  ~LocalServer() {
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void on(const std::string &path, Handler handler) {
    std::lock_guard lock(mu_);
    routes_[path] = std::move(handler);
  }
  // Serves `body` at `path` with a status.
  void serve(const std::string &path, std::string body, int status = 200,
             const char *type = "application/octet-stream") {
    on(path,
       [body = std::move(body), status, type](const httplib::Request &, httplib::Response &res) {
         res.status = status;
         res.set_content(body, type);
       });
  }

private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mu_;
  std::map<std::string, Handler> routes_; // guarded by mu_
};

} // namespace ozt::testing
