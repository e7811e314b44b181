#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/keychain_secret.hpp"
#include "server/keychain.hpp"

namespace ozt::platform {
namespace {

// Runs against the Secret Service of the test session (scripts/test starts gnome-keyring-daemon
// on a private bus); each test uses an account of its own process.
class SecretKeychainTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (auto up = SecretKeychain::available(); !up)
      GTEST_SKIP() << "no Secret Service on the session bus: " << up.error();
  }
  void TearDown() override { (void)keychain.remove(server::kKeychainService, account); }

  SecretKeychain keychain;
  const std::string account = "https://keychain-test-" + std::to_string(::getpid()) + ".example";
};

TEST_F(SecretKeychainTest, StoresReadsReplacesAndDeletes) {
  auto read = server::keychain_read(keychain, account);
  ASSERT_TRUE(read.has_value()) << read.error().message;
  EXPECT_FALSE(read->has_value());

  ASSERT_TRUE(keychain.set(server::kKeychainService, account, "rt-first").has_value());
  ASSERT_TRUE(keychain.set(server::kKeychainService, account, "rt-second").has_value());
  read = server::keychain_read(keychain, account);
  ASSERT_TRUE(read.has_value()) << read.error().message;
  EXPECT_EQ(*read, "rt-second");

  // Another account's item stays apart.
  const auto other = account + ":8443";
  ASSERT_TRUE(keychain.set(server::kKeychainService, other, "rt-other").has_value());
  server::keychain_delete(keychain, account);
  read = server::keychain_read(keychain, account);
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(read->has_value());
  EXPECT_EQ(keychain.get(server::kKeychainService, other).value(), "rt-other");
  server::keychain_delete(keychain, other);
  server::keychain_delete(keychain, other); // a missing item is no failure
  EXPECT_FALSE(keychain.get(server::kKeychainService, other).value().has_value());
}

TEST_F(SecretKeychainTest, KeepsSecretBytesExactly) {
  const std::string bytes = std::string("r\0t-\xC3\xA9\xff", 7);
  ASSERT_TRUE(keychain.set(server::kKeychainService, account, bytes).has_value());
  EXPECT_EQ(keychain.get(server::kKeychainService, account).value(), bytes);
  const auto read = server::keychain_read(keychain, account);
  ASSERT_FALSE(read.has_value()); // not UTF-8: the reader refuses it
  EXPECT_EQ(read.error().code, "keychain");
}

} // namespace
} // namespace ozt::platform
