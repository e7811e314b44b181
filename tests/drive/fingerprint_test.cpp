/*
 * Checks `file_fingerprint` against OpenSSL's one-call SHA-256 for sizes around 1 MiB and against
 * the known digest of empty input, then checks that a failed open or read comes back as its system
 * error.
 */
#include "drive/fingerprint.hpp"

#include <gtest/gtest.h>

#include <openssl/sha.h>

#include "drive/temp_tree.hpp"

namespace ozt::drive {
namespace {

std::string one_shot_hex(const std::string &bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), digest);
  std::string hex;
  for (unsigned char b : digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    hex += kHex[b >> 4];
    hex += kHex[b & 0xF];
  }
  return hex;
}

TEST(FileFingerprint, MatchesAOneShotDigestAroundTheBufferSize) {
  testing::TempTree tree;
  const std::size_t mib = 1 << 20;
  // An empty file, a tiny one, exactly one MiB, one byte more, and a last block that falls seven
  // bytes short.
  for (const std::size_t size : {std::size_t{0}, std::size_t{3}, mib, mib + 1, 3 * mib - 7}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    // Without the `i / 977` term the bytes would repeat every 256, making every whole MiB alike,
    // and a block hashed twice or out of order would go unnoticed.
    for (std::size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
    const auto path = tree.write("f" + std::to_string(size), bytes);
    const auto got = file_fingerprint(path);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, one_shot_hex(bytes));
  }
  EXPECT_EQ(*file_fingerprint(tree / "f0"),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(FileFingerprint, AnswersTheSystemErrorOfTheOpenOrTheRead) {
  testing::TempTree tree;
  const auto missing = file_fingerprint(tree / "gone.pdf");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
  const auto folder = file_fingerprint(tree.path()); // opens, then the read fails
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), std::errc::is_a_directory);
}

} // namespace
} // namespace ozt::drive
