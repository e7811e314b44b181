#include "base/fd.hpp"

#include <sys/socket.h>
#include <thread>

#include <gtest/gtest.h>

namespace ozt::base {
namespace {

// More than a pipe holds at once, so the writer must go on after short writes.
TEST(WriteAll, DeliversEveryByteThroughAPipeAndFailsOnAPeerThatHasGone) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  Fd read_end(ends[0]), write_end(ends[1]);
  const std::string sent(1 << 20, 'x');
  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(read_end.fd, buffer, sizeof buffer)) > 0)
      received.append(buffer, static_cast<std::size_t>(n));
  });
  EXPECT_TRUE(write_all(write_end.fd, sent));
  write_end = Fd(-1);
  reader.join();
  EXPECT_EQ(received, sent);

  // A socket whose peer has gone: an error to handle, not a signal that ends the program.
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  Fd ours(pair[0]);
  ::close(pair[1]);
  const auto failed = write_all(ours.fd, "answer");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), std::errc::broken_pipe);
}

} // namespace
} // namespace ozt::base
