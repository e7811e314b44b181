// Upload throughput on loopback: api_upload's procedure for a 100 MiB file against `curl`
// sending the same bytes to the same service in the same run. Prints both times and the ratio.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include <httplib.h>

#include "drive/scope.hpp"
#include "server/auth_state.hpp"
#include "server/keychain.hpp"
#include "server/memory_keychain.hpp"
#include "support/fake_shell.hpp"
#include "transfer/service_link.hpp"
#include "transfer/upload.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// A service that keeps one upload's byte count and discards the bytes, so that the measure is
// the transfer, not the service.
class SinkService {
public:
  // Registers the routes before the listening thread starts, then waits until the server is
  // running, so the first upload cannot arrive before the service is ready.
  SinkService() {
    // Opening an upload sets the count to zero. The curl rounds send no such request and call
    // reset() instead.
    http_.Post("/api/v1/matters/bench/uploads", [this](const auto &, auto &r) {
      std::lock_guard lock(mu_);
      received_ = 0;
      r.set_content(R"({"uploadId":"1"})", "application/json");
    });
    // Adds up body sizes and does not look at the offset, so the total equals the file size only
    // when every byte is sent once. With 4 MiB chunks, 100 MiB arrives as 25 PUTs and the last one
    // answers 104857600.
    http_.Put("/api/v1/matters/bench/uploads/1", [this](const httplib::Request &q, auto &r) {
      std::lock_guard lock(mu_);
      received_ += q.body.size();
      r.set_content(R"({"received":)" + std::to_string(received_) + "}", "application/json");
    });
    http_.Post("/api/v1/matters/bench/uploads/1/complete", [](const auto &, auto &r) {
      r.set_content(R"({"id":"ev-1"})", "application/json");
    });
    // Overwrites the count where the chunk route adds to it, so the whole-file PUT needs no
    // reset() before it.
    http_.Put("/sink", [this](const httplib::Request &q, auto &r) {
      std::lock_guard lock(mu_);
      received_ = q.body.size();
      r.set_content("{}", "application/json");
    });
    // The system picks a free port, so runs side by side do not collide. listen_after_bind blocks
    // until the server stops, hence the thread of its own.
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    while (!http_.is_running())
      std::this_thread::yield();
  }
  ~SinkService() {
    // Stopping comes first: the thread returns from listening only then, and join would wait
    // forever otherwise.
    http_.stop();
    thread_.join();
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void reset() {
    std::lock_guard lock(mu_);
    received_ = 0;
  }
  std::uint64_t received() {
    std::lock_guard lock(mu_);
    return received_;
  }

private:
  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;
  // The handlers run on the server's threads while main reads and resets the count.
  std::mutex mu_;
  std::uint64_t received_ = 0; // guarded by mu_
};

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv) {
  const std::uint64_t size = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 104'857'600;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const auto dir =
      std::filesystem::temp_directory_path() / ("ozt-bench-upload-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "evidence.bin";
  {
    // The fixed seed gives the same bytes on each run. Words of 8 bytes are written and the last
    // is cut to fit: a size of 20 gives writes of 8, 8 and 4.
    std::mt19937_64 random(7);
    std::ofstream out(file, std::ios::binary);
    for (std::uint64_t i = 0; i < size; i += 8) {
      const auto word = random();
      out.write(reinterpret_cast<const char *>(&word),
                std::streamsize(std::min<std::uint64_t>(8, size - i)));
    }
  }

  SinkService service;
  ozt::testing::FakeShell shell;
  ozt::drive::Scope scope;
  ozt::server::AuthState auth;
  ozt::server::MemoryKeychain keychain;
  scope.allow_directory(dir, true);
  {
    // The enclosing braces release the session before the rounds, which use the same auth state.
    auto session = auth.lock();
    const auto stored = ozt::server::store_session(
        session, keychain, service.origin(),
        ozt::server::TokenResponse{"bench-access", "bench-refresh", 86400});
    if (!stored) {
      std::cerr << "cannot sign in: " << stored.error().message << "\n";
      return 1;
    }
  }

  // curl's side: the same 4 MiB chunks as files of their own (split before timing), sent as
  // PUTs to the same upload in one curl process; and the whole file as one PUT.
  std::string chunked = "curl -s --fail -H 'Expect:'";
  {
    std::ifstream in(file, std::ios::binary);
    std::string buffer(ozt::transfer::kChunkBytes, '\0');
    for (std::uint64_t offset = 0; offset < size; offset += ozt::transfer::kChunkBytes) {
      // The last chunk may be short: 10 MiB gives chunks of 4, 4 and 2 MiB.
      const auto length = std::min<std::uint64_t>(ozt::transfer::kChunkBytes, size - offset);
      in.read(buffer.data(), std::streamsize(length));
      const auto chunk = dir / ("chunk-" + std::to_string(offset));
      // The temporary stream closes at the end of the statement, so the chunk is complete on disk
      // before curl reads it.
      std::ofstream(chunk, std::ios::binary).write(buffer.data(), std::streamsize(length));
      chunked += " -T '" + chunk.native() + "' '" + service.origin() +
                 "/api/v1/matters/bench/uploads/1?offset=" + std::to_string(offset) + "'";
    }
    // Curl's -o covers a single URL, so the answers of the many PUTs are dropped by the shell
    // instead.
    chunked += " > /dev/null";
  }
  // The empty Expect header keeps curl from waiting for a "100 Continue" before it sends a body,
  // and --fail turns an HTTP error into a nonzero exit status.
  const std::string whole = "curl -s --fail -o /dev/null -H 'Expect:' -T '" + file.native() + "' " +
                            service.origin() + "/sink";

  // The fastest round counts, which filters out disturbance from other work. The high start values
  // let the first round win.
  double ours = 1e9, theirs = 1e9, one_put = 1e9;
  for (int round = 0; round < rounds; ++round) {
    ozt::transfer::ServiceLink link(auth, keychain);
    ozt::transfer::SleepPause pause;
    auto start = Clock::now();
    const auto done = ozt::transfer::upload_file(shell, scope, link, pause, "bench", "bench",
                                                 file.native(), nullptr);
    const double t = seconds_since(start);
    if (!done || service.received() != size) {
      std::cerr << "upload failed: " << (done ? "short" : done.error().message) << "\n";
      return 1;
    }
    ours = std::min(ours, t);

    // Without this the chunk route would count on from our upload and reach twice the size,
    // failing the check below.
    service.reset();
    start = Clock::now();
    // std::system starts a shell and curl, so their start-up is part of curl's time.
    if (std::system(chunked.c_str()) != 0 || service.received() != size) {
      std::cerr << "curl failed\n";
      return 1;
    }
    theirs = std::min(theirs, seconds_since(start));

    start = Clock::now();
    if (std::system(whole.c_str()) != 0 || service.received() != size) {
      std::cerr << "curl failed\n";
      return 1;
    }
    one_put = std::min(one_put, seconds_since(start));
  }
  std::filesystem::remove_all(dir);

  const double mib = double(size) / 1048576.0;
  std::printf("api_upload, %.0f MiB (fingerprint + 4 MiB chunks): %.3f s, %.0f MiB/s\n", mib, ours,
              mib / ours);
  std::printf("curl, the same chunks as PUTs:                 %.3f s, %.0f MiB/s\n", theirs,
              mib / theirs);
  std::printf("curl, the whole file as one PUT:               %.3f s, %.0f MiB/s\n", one_put,
              mib / one_put);
  // Above 1 means our upload took longer: 0.6 s against 0.4 s prints 1.50.
  std::printf("transfer-upload ratio (time ours / curl chunks): %.2f\n", ours / theirs);
  return 0;
}
