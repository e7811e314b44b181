/*
 * Checks UTF-8 repair and validation, whole and in pieces. A table of fixed cases pins the repair;
 * the validity check is then compared with the repair on random bytes, and the piecewise checker
 * with the validity check at each split point.
 */
#include "support/utf8.hpp"

#include <random>

#include <gtest/gtest.h>

namespace ozt::support {
namespace {

constexpr const char *kFffd = "\xEF\xBF\xBD";

TEST(RepairUtf8, ReplacesEachMaximalInvalidSubpart) {
  const std::string r = kFffd;
  const struct {
    std::string in, want;
  } cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"\xFF", r},
      {"\xC0\xAF", r + r},                 // overlong lead bytes are never valid
      {"\xE0\x80\xAF", r + r + r},         // overlong three-byte form
      {"\xED\xA0\x80", r + r + r},         // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r}, // beyond U+10FFFF
      {"\xE2\x82", r},                     // cut short at the end: one replacement
      {"\xE2\x82x", r + "x"},
      {"\xF0\x9F\x98", r},
      {"\x80\x80", r + r},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(repair_utf8(c.in), c.want);
    // Repair leaves valid text unchanged, so a row's two strings are equal just when its input is
    // valid, and the table needs no separate flag.
    EXPECT_EQ(is_valid_utf8(c.in), c.in == c.want);
  }
}

TEST(IsValidUtf8, AgreesWithTheRepairOnRandomBytes) {
  // The fixed seed draws the same strings on each run, so a failure can be repeated.
  std::mt19937 random(7);
  // Bytes drawn mostly from lead and continuation ranges, so that near-valid sequences abound.
  const unsigned char pool[] = {'a',  0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2,
                                0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(random() % 7, '\0');
    for (auto &b : bytes)
      b = static_cast<char>(pool[random() % sizeof pool]);
    ASSERT_EQ(is_valid_utf8(bytes), repair_utf8(bytes) == bytes) << ::testing::PrintToString(bytes);
  }
}

TEST(Utf8Checker, AgreesWithTheWholeCheckWhereverTheBytesAreSplit) {
  for (const std::string &bytes :
       {std::string("caf\xC3\xA9 \xF0\x9F\x98\x80!"), std::string("ok\xC3("),
        std::string("\xF0\x9F\x98"), std::string("\xED\xA0\x80"), std::string("\xFF")}) {
    const bool valid = is_valid_utf8(bytes);
    for (std::size_t split = 0; split <= bytes.size(); ++split) {
      Utf8Checker checker;
      const bool fed = checker.feed(std::string_view(bytes).substr(0, split)) &&
                       checker.feed(std::string_view(bytes).substr(split));
      // No feed can know that F0 9F 98 goes no further, so finish() has to turn a character cut
      // short into a failure.
      EXPECT_EQ(fed && checker.finish(), valid) << split;
    }
  }
}

// The four bytes of one character arrive as two, one and one. A decoder that repaired each piece
// alone would put replacement characters in their place.
TEST(Utf8Decoder, JoinsACharacterSplitAcrossPieces) {
  Utf8Decoder d;
  std::string out = d.decode("a\xF0\x9F");
  out += d.decode("\x98");
  out += d.decode("\x80z");
  out += d.finish();
  EXPECT_EQ(out, "a\xF0\x9F\x98\x80z");
}

} // namespace
} // namespace ozt::support
