/*
 * Checks two parsers used in serving local files: one turns an asset address into an absolute
 * path, the other turns a Range header and a size into the bytes to send. Both run on tables of
 * plain values.
 */
#include "desktop/schemes.hpp"

#include <gtest/gtest.h>

#include "platform/byte_range.hpp"

namespace ozt::platform {
namespace {

TEST(AssetAddresses, NameAnAbsolutePathOnLocalhostOnly) {
  // No value means the address is refused. The slash after the host is not part of the path, so a
  // second slash or %2F must supply the leading one.
  const struct {
    const char *uri;
    std::optional<std::string> want;
  } cases[] = {
      {"asset://localhost/%2Ftmp%2Fbrivel-ozt-1%2Fa%20b.png", "/tmp/brivel-ozt-1/a b.png"},
      {"asset://localhost//tmp/x.pdf", "/tmp/x.pdf"},
      {"asset://localhost/%2Fa%2F..%2Fb", "/a/../b"}, // climbing is the scope's to refuse
      {"asset://localhost/tmp/x.pdf", std::nullopt},  // not absolute once decoded
      {"asset://evil.example/%2Ftmp%2Fx", std::nullopt},
      {"asset://localhost/%2Ftmp%00x", std::nullopt},
      {"asset://localhost/", std::nullopt},
      {"ozt://localhost/%2Ftmp%2Fx", std::nullopt},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(desktop::asset_path_of(c.uri), c.want);
  }
}

TEST(ByteRanges, ServeOneSatisfiableRangeAndIgnoreTheRest) {
  // Both ends are inclusive: "bytes=-30" of 100 starts at 100 - 30 = 70 and ends at 99, and an end
  // past the size is cut to 99. A malformed or multiple range counts as no header. The last header
  // is 2^64, one more than 64 bits hold, and must not wrap to 0.
  const struct {
    std::optional<std::string_view> header;
    std::uint64_t size;
    RangeKind kind;
    std::uint64_t first, last;
  } cases[] = {
      {std::nullopt, 100, RangeKind::Whole, 0, 0},
      {"bytes=0-", 100, RangeKind::Partial, 0, 99},
      {"bytes=10-19", 100, RangeKind::Partial, 10, 19},
      {"bytes=90-500", 100, RangeKind::Partial, 90, 99},
      {"bytes=-30", 100, RangeKind::Partial, 70, 99},
      {"bytes=-300", 100, RangeKind::Partial, 0, 99},
      {"bytes=99-99", 100, RangeKind::Partial, 99, 99},
      {"bytes=100-", 100, RangeKind::Unsatisfiable, 0, 0},
      {"bytes=-0", 100, RangeKind::Unsatisfiable, 0, 0},
      {"bytes=0-", 0, RangeKind::Unsatisfiable, 0, 0},
      {"bytes=5-1", 100, RangeKind::Whole, 0, 0},
      {"bytes=0-1,5-6", 100, RangeKind::Whole, 0, 0},
      {"items=0-1", 100, RangeKind::Whole, 0, 0},
      {"bytes=a-b", 100, RangeKind::Whole, 0, 0},
      {"bytes=-", 100, RangeKind::Whole, 0, 0},
      {"bytes=18446744073709551616-", 100, RangeKind::Whole, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.header.value_or("(none)")) + " of " + std::to_string(c.size));
    const auto got = parse_byte_range(c.header, c.size);
    EXPECT_EQ(got.kind, c.kind);
    // The range is compared just for partial results, so the zeros in the other rows are fillers.
    if (c.kind == RangeKind::Partial) {
      EXPECT_EQ(got.range.first, c.first);
      EXPECT_EQ(got.range.last, c.last);
    }
  }
}

} // namespace
} // namespace ozt::platform
