/*
 * Pins form encoding by table: a space becomes a plus, while reserved characters and each byte of
 * a UTF-8 letter become upper-case percent escapes.
 */
#include "support/form.hpp"

#include <gtest/gtest.h>

namespace ozt::support {
namespace {

TEST(PercentEncode, EncodesFormValuesByteForByte) {
  const struct {
    const char *in, *want;
  } cases[] = {
      {"a/b c", "a%2Fb+c"},
      {"AZaz09*-._", "AZaz09*-._"},
      {"~!'()", "%7E%21%27%28%29"},
      {"é", "%C3%A9"},
      {"", ""},
      {"a+b&c=d", "a%2Bb%26c%3Dd"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(percent_encode(c.in), c.want);
  }
}

} // namespace
} // namespace ozt::support
