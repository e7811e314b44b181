/*
 * Checks the bounded JSON parser through both outcomes of its result: a value, or an error telling
 * too much nesting from bad syntax. Objects and arrays each cost one level and scalars none, so 7
 * passes a bound of 0 while an empty array does not.
 */
#include "support/bounded_json.hpp"

#include <gtest/gtest.h>

namespace ozt::support {
namespace {

// arrays(3) gives [[[]]], which is three levels with nothing inside the innermost.
std::string arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(BoundedJson, TakesTheBoundAndRefusesOneLevelMore) {
  const struct {
    std::string text;
    std::size_t max;
    bool ok;
  } cases[] = {
      {arrays(3), 3, true},
      {arrays(4), 3, false},
      {R"({"a":{"b":{"c":1}}})", 3, true},
      {R"({"a":{"b":{"c":{}}}})", 3, false},
      {R"([1,[2],{"x":[3]}])", 3, true},
      {"7", 0, true},
      {"[]", 0, false},
      {arrays(kMaxJsonDepth), kMaxJsonDepth, true},
      {arrays(1000000), kMaxJsonDepth, false}, // a million levels, and no stack to speak of
  };
  for (const auto &c : cases) {
    // Cut to 40 characters because the longest case is two million brackets.
    SCOPED_TRACE(c.text.substr(0, 40) + " max " + std::to_string(c.max));
    const auto got = parse_bounded_json(c.text, c.max);
    EXPECT_EQ(got.has_value(), c.ok);
    if (!got) { // braced: the gtest macros hide an else
      EXPECT_TRUE(got.error().too_deep);
      EXPECT_EQ(got.error().text, "nesting deeper than " + std::to_string(c.max) + " levels");
    }
  }
}

TEST(BoundedJson, NamesTheKeysOnTheWayToTheValueRefused) {
  const auto got =
      parse_bounded_json(R"({"cmd":"x","args":{"a":{"k":1},"body":)" + arrays(50) + "}}", 10);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().keys, (std::vector<std::string>{"args", "body"}));

  // The outer array adds an empty key to the path, while the arrays nested under deep add none.
  const auto in_array = parse_bounded_json(R"([{"a":1},{"deep":)" + arrays(50) + "}]", 10);
  ASSERT_FALSE(in_array.has_value());
  EXPECT_EQ(in_array.error().keys, (std::vector<std::string>{"", "deep"}));
}

TEST(BoundedJson, ReportsWhereASyntaxErrorStands) {
  const struct {
    std::string text;
    std::size_t byte;
  } cases[] = {{"", 1}, {"[1,", 4}, {"{\"a\" 1}", 6}, {"[\"\xff\"]", 3}, {"[] x", 4}};
  // Bytes count from 1, and input that ends early is reported one past its end: the three bytes of
  // [1, give 4.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = parse_bounded_json(c.text);
    ASSERT_FALSE(got.has_value());
    EXPECT_FALSE(got.error().too_deep);
    EXPECT_EQ(got.error().byte, c.byte);
    EXPECT_EQ(got.error().text, "invalid JSON at byte " + std::to_string(c.byte));
  }
  // Objects come back sorted, as the free-form answers are passed on.
  EXPECT_EQ(parse_bounded_json(R"({"b":1,"a":2})")->dump(), R"({"a":2,"b":1})");
}

} // namespace
} // namespace ozt::support
