/*
 * Checks that calls waiting on a silent service do not keep a local command from being answered.
 * BlackHole accepts connections on its own thread, counts them and sends nothing back. The test
 * dispatches 150 requests and 50 streams, waits until the count shows them all connected, and then
 * expects drive_status to be answered while none of them is. Closing the sockets at the end turns
 * the held calls into network failures, so their answers can be collected before the test's
 * objects go.
 */
#include "app/dispatch.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "server/keychain.hpp"
#include "support/fake_shell.hpp"
#include "support/test_files.hpp"
#include "support/test_services.hpp"

namespace ozt::app {
namespace {

using testing::Answers;
using testing::call_of;
using testing::FakeShell;

// A service that takes every connection and never answers: each request sent to it is held
// until the hole closes its sockets.
class BlackHole {
public:
  BlackHole() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // sin_port stays zero from the initialiser, so the kernel picks a free port; getsockname then
    // writes it into address, where port_ is read from.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        ::listen(listener_, 512) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &size) != 0)
      throw std::runtime_error("no listening socket");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { accept_until_stopped(); });
  }
  ~BlackHole() {
    stop_ = true;
    // Joined before the sockets are closed: from here on nothing adds to sockets_ or polls
    // listener_.
    thread_.join();
    close_all();
    ::close(listener_);
  }

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::size_t held() const { return held_.load(); }
  // Closes every connection taken so far: their requests fail at once.
  void close_all() {
    std::lock_guard lock(mu_);
    for (const int fd : sockets_)
      ::close(fd);
    sockets_.clear();
  }

private:
  void accept_until_stopped() {
    while (!stop_) {
      pollfd wanted{listener_, POLLIN, 0};
      // The 50 ms limit is what lets the loop see stop_ when no connection comes; a timeout and a
      // poll error both lead back to that check.
      if (::poll(&wanted, 1, 50) <= 0)
        continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0)
        continue;
      std::lock_guard lock(mu_);
      sockets_.push_back(fd);
      // Counts connections taken, not those still open: close_all does not lower it.
      ++held_;
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> held_{0};
  std::mutex mu_;
  std::vector<int> sockets_; // guarded by mu_
  std::thread thread_;
};

TEST(DispatchLanes, RequestsHeldByTheServiceLeaveLocalCommandsTheirThreads) {
  FakeShell shell;
  testing::TestServices services;
  BlackHole service;
  {
    // A fresh access token: no refresh is needed before the requests go out.
    const auto stored =
        server::store_session(services.auth.lock(), services.keychain, service.origin(),
                              server::TokenResponse{"access", "refresh", 3600});
    ASSERT_TRUE(stored);
  }
  // Together 200, below the backlog of 512 that the hole asks for.
  constexpr std::size_t kRequests = 150, kStreams = 50;
  Answers held;
  for (std::size_t i = 0; i < kRequests; ++i)
    ASSERT_TRUE(dispatch_command(
        shell, services,
        call_of("api_request", {{"method", "GET"}, {"path", "/api/v1/matters"}}, held)));
  for (std::size_t i = 0; i < kStreams; ++i)
    ASSERT_TRUE(dispatch_command(
        shell, services,
        call_of("api_stream",
                {{"id", "s" + std::to_string(i)}, {"path", "/api/v1/ask"}, {"body", {}}}, held)));
  // Polls for up to 2000 × 10 ms, about 20 seconds, and stops as soon as all 200 connections are
  // in.
  for (int i = 0; i < 2000 && service.held() < kRequests + kStreams; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(service.held(), kRequests + kStreams) << "not every request reached the service";

  const auto root = testing::make_test_dir("lanes");
  services.scope.allow_directory(root, true);
  Answers local;
  ASSERT_TRUE(
      dispatch_command(shell, services, call_of("drive_status", {{"root", root.string()}}, local)));
  const auto status = local.wait(1, std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value()) << "drive_status waited behind the held requests";
  EXPECT_TRUE(status->ok) << status->value;
  EXPECT_EQ(status->value["files"], 0);
  // Checked while the sockets are still open, so drive_status is known to have finished beside the
  // held calls and not after them.
  EXPECT_EQ(held.size(), 0u) << "the service answered nothing, yet a held call was answered";

  service.close_all();
  ASSERT_TRUE(held.wait(kRequests + kStreams, std::chrono::seconds(60)));
  for (const auto &reply : held.all())
    EXPECT_EQ(reply.value["code"], "network") << reply.value.dump();
  std::filesystem::remove_all(root);
}

} // namespace
} // namespace ozt::app
