/*
 * Checks the pieces under the session commands: the order in which the session lock serves its
 * waiters, how keychain reads report absence and failure, and how store_session puts a new session
 * in place. A keychain write that fails must leave the old session whole, so the session may
 * change only once the write has succeeded. In the store_session tests time comes from a StepClock
 * that stands still, which lets expiry be compared exactly.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/keychain.hpp"
#include "server/memory_keychain.hpp"
#include "server/session_fixture.hpp"

namespace ozt::server {
namespace {

using namespace std::chrono_literals;
using testing::StepClock;

TEST(FifoLock, ServesWaitersInTheOrderTheyAsked) {
  AuthState state;
  std::vector<int> order;
  std::vector<std::thread> waiters;
  {
    // Held until the block ends, so all five threads have to queue before the first one is served.
    auto held = state.lock();
    for (int i = 0; i < 5; ++i) {
      waiters.emplace_back([&, i] {
        auto session = state.lock();
        order.push_back(i);
      });
      // Each waiter must be queued before the next one starts asking.
      std::this_thread::sleep_for(20ms);
    }
  }
  for (auto &w : waiters)
    w.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(KeychainRead, AbsentItemIsNotAFailureButForeignBytesAre) {
  MemoryKeychain keychain;
  const auto none = keychain_read(keychain, "https://never.example");
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());

  // These two bytes are not valid UTF-8, so the item exists but cannot be read as a token; that is
  // an error, unlike an absent item.
  keychain.put("https://a.example", "\xff\xfe");
  const auto bad = keychain_read(keychain, "https://a.example");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().status, 0);
  EXPECT_EQ(bad.error().code, "keychain");

  keychain.fail_reads("The keychain is locked.");
  // The same absent address as above now fails, so a locked keychain is not mistaken for an empty
  // one.
  const auto failed = keychain_read(keychain, "https://never.example");
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().code, "keychain");
  EXPECT_EQ(failed.error().message, "The keychain is locked.");
}

class StoreSession : public ::testing::Test {
protected:
  // clock is declared later and so is built later; that works as long as AuthState's constructor
  // only keeps the function and does not call it.
  AuthState state{[this] { return clock(); }};
  MemoryKeychain keychain;
  StepClock clock;
};

TEST_F(StoreSession, FailedKeychainWriteLeavesTheSessionAsItWas) {
  ASSERT_TRUE(store_session(state.lock(), keychain, "https://a.example", {"at1", "rt1", 600}));
  keychain.fail_writes("Cannot create an item in a locked collection");
  const auto failed = store_session(state.lock(), keychain, "https://b.example", {"at2", "rt2", 9});
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().status, 0);
  EXPECT_EQ(failed.error().code, "keychain");
  EXPECT_EQ(failed.error().message, "Cannot create an item in a locked collection");
  auto session = state.lock();
  EXPECT_EQ(session->server, "https://a.example");
  ASSERT_TRUE(session->access.has_value());
  EXPECT_EQ(session->access->token, "at1");
  EXPECT_EQ(session->access->expires_at, clock() + 600s);
}

TEST_F(StoreSession, ReplacesTheSecretPerServerAndKeepsOtherServersItems) {
  ASSERT_TRUE(store_session(state.lock(), keychain, "https://a.example", {"at1", "rt1", 60}));
  ASSERT_TRUE(store_session(state.lock(), keychain, "https://a.example", {"at2", "rt2", 60}));
  ASSERT_TRUE(store_session(state.lock(), keychain, "https://b.example", {"at3", "rt3", 60}));
  EXPECT_EQ(keychain.size(), 2u);
  EXPECT_EQ(keychain.secret("https://a.example"), "rt2");
  EXPECT_EQ(keychain.secret("https://b.example"), "rt3");
  EXPECT_EQ(state.lock()->server, "https://b.example");
}

TEST_F(StoreSession, ExpiryCountsFromStoringAndSaturatesPastTheClock) {
  ASSERT_TRUE(store_session(state.lock(), keychain, "https://a.example", {"at", "rt", 0}));
  EXPECT_EQ(state.lock()->access->expires_at, clock());

  // Adding this many seconds to now would overflow the time point, so the expiry stops at the
  // largest value instead of wrapping into the past.
  ASSERT_TRUE(store_session(state.lock(), keychain, "https://a.example",
                            {"at", "rt", std::numeric_limits<std::uint64_t>::max()}));
  EXPECT_EQ(state.lock()->access->expires_at, Clock::time_point::max());
}

} // namespace
} // namespace ozt::server
