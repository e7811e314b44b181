/*
 * Checks base64 decoding, key parsing and signature verification against signatures made by real
 * key pairs. The key text goes through parse_minisign_key, and its result goes to verify_minisign
 * with the encoded signature and the package bytes. The MinisignTest cases share two key pairs,
 * while the other tests need none.
 */
#include "update/signature.hpp"

#include <gtest/gtest.h>

#include "fixture.hpp"

namespace ozt::update {
namespace {

using testing::base64;
using testing::MinisignKeyPair;

TEST(DecodeBase64, ReadsPaddedTextAndRefusesAnythingElse) {
  EXPECT_EQ(decode_base64("aGVsbG8=").value(), "hello");
  EXPECT_EQ(decode_base64("aGk=").value(), "hi");
  EXPECT_EQ(decode_base64("").value(), "");
  EXPECT_EQ(decode_base64(" aGVsbG8=\n").value(), "hello"); // a line end around it is fine
  // In order: padding missing, padding in the middle, a character outside the alphabet, too much
  // padding, and data after the padding.
  for (const char *bad : {"aGVsbG8", "aGV=bG8=", "aGVs*G8=", "a===", "aGk=aGk="}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(decode_base64(bad).has_value());
  }
}

// The key pairs are made once for the suite and owned by these static pointers, so tests must not
// replace or delete them.
class MinisignTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    keys_ = new MinisignKeyPair("sig");
    other_ = new MinisignKeyPair("other");
  }
  static void TearDownTestSuite() {
    delete keys_;
    delete other_;
  }
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use both
    // pairs without checking again.
    ASSERT_TRUE(keys_->ok() && other_->ok()) << "the minisign tool is needed (scripts/setup)";
  }
  static MinisignKeyPair *keys_, *other_;
};
MinisignKeyPair *MinisignTest::keys_ = nullptr;
MinisignKeyPair *MinisignTest::other_ = nullptr;

TEST_F(MinisignTest, AcceptsThePackageTheKeySigned) {
  const auto key = parse_minisign_key(keys_->pubkey());
  ASSERT_TRUE(key.has_value()) << key.error();
  const std::string package = "#!/bin/sh\necho new\n";
  const auto verified = verify_minisign(*key, keys_->sign(package), package);
  EXPECT_TRUE(verified.has_value()) << verified.error();
  EXPECT_TRUE(verify_minisign(*key, keys_->sign(""), "").has_value());
}

TEST_F(MinisignTest, TakesTheKeyLineAloneToo) {
  const auto decoded = decode_base64(keys_->pubkey()).value();
  // Skips the comment line and takes the key line: 42 bytes encode to 42 / 3 * 4 = 56 characters,
  // with no padding.
  const auto line = decoded.substr(decoded.find('\n') + 1, 56);
  const auto key = parse_minisign_key(line);
  ASSERT_TRUE(key.has_value()) << key.error();
  EXPECT_TRUE(verify_minisign(*key, keys_->sign("x"), "x").has_value());
}

TEST_F(MinisignTest, RefusesEveryPackageOrSignatureThatWasChanged) {
  const auto key = parse_minisign_key(keys_->pubkey()).value();
  const std::string package(100000, 'p');
  const std::string good = keys_->sign_file(package);
  ASSERT_FALSE(good.empty());

  std::string changed_comment = good;
  // The fixture's trusted comment must contain this text, or find returns npos and replace throws
  // std::out_of_range.
  changed_comment.replace(changed_comment.find("Brivel OZT test"), 15, "Brivel OZT evil");
  std::string flipped_signature = good;
  const auto sig_line = flipped_signature.find('\n') + 1;
  // Swapping one base64 letter for another keeps the line decodable. Character 20 lies in byte 15,
  // past the 10 bytes of algorithm and key id, so the signature itself changes.
  flipped_signature[sig_line + 20] = flipped_signature[sig_line + 20] == 'A' ? 'B' : 'A';

  const struct {
    const char *what;
    std::string signature; // base64 of the .minisig file
    std::string data;
  } cases[] = {
      {"one byte of the package changed", base64(good), package.substr(1) + "q"},
      {"the package cut short", base64(good), package.substr(0, 99999)},
      {"signed by another key", other_->sign(package), package},
      {"the bare, unhashed form", keys_->sign(package, true), package},
      {"the trusted comment changed", base64(changed_comment), package},
      {"the signature changed", base64(flipped_signature), package},
      {"not base64", "%%%", package},
      {"not a signature file", base64("hello\n"), package},
      {"empty", "", package},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const auto verified = verify_minisign(key, c.signature, c.data);
    // Must be fatal, because error() may only be read once verification has failed.
    ASSERT_FALSE(verified.has_value());
    EXPECT_FALSE(verified.error().empty());
  }
}

TEST(MinisignKey, RefusesWhatIsNotAnEd25519PublicKey) {
  // The last row has the right layout and the right length of 42 bytes, so what rules it out is
  // that it does not begin with the algorithm mark Ed.
  for (const std::string &bad : {std::string(""), std::string("not base64!"), base64("hello"),
                                 base64("untrusted comment: x\n"),
                                 base64("untrusted comment: x\n" + base64(std::string(42, 'x')))}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_minisign_key(bad).has_value());
  }
}

} // namespace
} // namespace ozt::update
