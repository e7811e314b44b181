/*
 * Checks version parsing and ordering, the choice of one platform's entry from an update manifest,
 * and the quoting of text onto a single line. The tests share no state, so they can run in any
 * order. Where a test loops over a table, SCOPED_TRACE adds the current row to a failure message.
 */
#include "update/manifest.hpp"

#include <gtest/gtest.h>

#include "update/text.hpp"

namespace ozt::update {
namespace {

// Numeric parts compare as numbers, not as text: 0.1.9 comes before 0.1.34, and beta.2 before
// beta.11. Only neighbours are compared, so a new row must go at its exact place in the order.
TEST(SemVer, OrdersAsSemanticVersioningSays) {
  // Each row is strictly older than the next.
  const char *ascending[] = {"0.1.9",
                             "0.1.34",
                             "0.2.0-alpha",
                             "0.2.0-alpha.1",
                             "0.2.0-alpha.beta",
                             "0.2.0-beta.2",
                             "0.2.0-beta.11",
                             "0.2.0-rc.1",
                             "0.2.0",
                             "0.10.0",
                             "1.0.0",
                             "18446744073709551615.0.0"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    SCOPED_TRACE(std::string(ascending[i]) + " < " + ascending[i + 1]);
    const auto a = parse_semver(ascending[i]), b = parse_semver(ascending[i + 1]);
    // Ends the test if either row fails to parse, since the next lines dereference both results.
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(*a < *b);
    EXPECT_FALSE(*b < *a);
  }
  EXPECT_EQ(*parse_semver("1.2.3+build.7"), *parse_semver("1.2.3")); // build metadata is ignored
}

TEST(SemVer, RefusesWhatIsNotASemanticVersion) {
  // The last row is one above 18446744073709551615, the largest unsigned 64-bit value, which the
  // ordering test accepts. Overflow must be an error and not wrap to 0.
  for (const char *bad :
       {"", "1", "1.2", "1.2.3.4", "v1.2.3", "01.2.3", "1.02.3", "1.2.3-", "1.2.3-01", "1.2.3-a..b",
        "1.2.3+", "1.2.3 ", "-1.2.3", "1.2.x", "18446744073709551616.0.0"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_semver(bad).has_value());
  }
}

TEST(UpdateManifest, PicksThisPlatformsPackage) {
  const auto manifest = parse_update_manifest(R"({
    "version": "0.2.0", "notes": "Fixes.", "date": "2025-01-31T10:00:00Z",
    "platforms": {"darwin-aarch64": {"url": "https://x/mac", "signature": "m"},
                  "linux-x86_64": {"url": "https://x/linux", "signature": "c2ln"}}})",
                                              "linux-x86_64");
  ASSERT_TRUE(manifest.has_value()) << manifest.error();
  EXPECT_EQ(manifest->version, "0.2.0");
  EXPECT_EQ(manifest->notes, "Fixes.");
  EXPECT_EQ(manifest->date, "2025-01-31T10:00:00Z");
  EXPECT_EQ(manifest->url, "https://x/linux");
  EXPECT_EQ(manifest->signature, "c2ln");
  // A null notes and an absent date both give an empty optional, while notes of another type are
  // refused in the next test.
  const auto bare = parse_update_manifest(
      R"({"version":"1.0.0","notes":null,"platforms":{"p":{"url":"u","signature":"s"}}})", "p");
  ASSERT_TRUE(bare.has_value());
  EXPECT_FALSE(bare->notes.has_value());
  EXPECT_FALSE(bare->date.has_value());
}

// The rows that are JSON objects break one thing each, such as a version with two parts or a
// platform list that holds only q when p is asked for.
TEST(UpdateManifest, RefusesAManifestItCannotUse) {
  const char *bad[] = {
      "not json",
      "[]",
      R"({"platforms":{"p":{"url":"u","signature":"s"}}})",
      R"({"version":"1.0","platforms":{"p":{"url":"u","signature":"s"}}})",
      R"({"version":"1.0.0","notes":5,"platforms":{"p":{"url":"u","signature":"s"}}})",
      R"({"version":"1.0.0","platforms":{"q":{"url":"u","signature":"s"}}})",
      R"({"version":"1.0.0","platforms":{"p":{"url":"u"}}})",
      R"({"version":"1.0.0","platforms":{"p":{"url":7,"signature":"s"}}})",
  };
  for (const char *body : bad) {
    SCOPED_TRACE(body);
    EXPECT_FALSE(parse_update_manifest(body, "p").has_value());
  }
}

TEST(DebugQuote, EscapesSoTheTextStaysOnOneReadableLine) {
  using namespace std::string_literals;
  // The input with a NUL needs the s suffix, or the string would end there. A hex escape takes in
  // all hex digits after it, so the text that follows must not start with one.
  const struct {
    std::string in, want;
  } cases[] = {
      {"no update", R"("no update")"},
      {"a \"b\" c\\d", R"("a \"b\" c\\d")"},
      {"line\nfeed\r\ttab", R"("line\nfeed\r\ttab")"},
      {"nul\0x"s, R"("nul\0x")"},
      {"bell\x07 del\x7f", R"("bell\u{7} del\u{7f}")"},
      {"it's", R"("it's")"}, // single quotes stay
      {"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80",
       "\"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80\""},
      {"e\xCC\x81", R"("e\u{301}")"},             // a combining acute accent
      {"nb\xC2\xA0sp", R"("nb\u{a0}sp")"},        // no-break space
      {"zw\xE2\x80\x8Bsp", R"("zw\u{200b}sp")"},  // a format character
      {"ls\xE2\x80\xA8ps", R"("ls\u{2028}ps")"},  // line separator
      {"bad\xFFutf8", "\"bad\xEF\xBF\xBDutf8\""}, // shown as U+FFFD
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(debug_quote(c.in), c.want);
  }
}

} // namespace
} // namespace ozt::update
