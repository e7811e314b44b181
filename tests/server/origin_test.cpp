/*
 * Checks the text rules around signing in: which server addresses are accepted and what origin
 * they reduce to, how a value is read from a callback URL's query, and how random tokens are
 * written. The functions are called directly, with no service or shared state, so the tests can
 * run in any order. Most expectations are exact strings, because origins and query values are
 * meant to be compared as text.
 */
#include <set>

#include <gtest/gtest.h>

#include "server/loopback.hpp"
#include "server/origin.hpp"
#include "support/random_text.hpp"

namespace ozt::server {
namespace {

// These two also act as markers in the table below: a row wanting either one expects a failure
// with that message, and no origin could look like them.
const std::string kInvalid = "That server address isn't valid.";
const std::string kNotHttps = "The server must use https.";

TEST(ServerOrigin, KeepsSchemeHostAndNonDefaultPortOnly) {
  const struct {
    std::string address, want; // want: the origin, or one of the two messages
  } cases[] = {
      {"https://Brivel.EXAMPLE.com:443/api/v1?x=1#y", "https://brivel.example.com"},
      {"  https://user:pw@host.example:8443/path \n", "https://host.example:8443"},
      {"http://localhost:8080/some/path", "http://localhost:8080"},
      {"http://LOCALHOST:80", "http://localhost"},
      {"http://127.0.0.1:4000", "http://127.0.0.1:4000"},
      {"http://127.1:4000", "http://127.0.0.1:4000"},
      {"HTTPS:host.example", "https://host.example"},
      {"https:\\\\host.example\\x", "https://host.example"},
      {"https://host.example:", "https://host.example"},
      {"https://[::1]:9000/", "https://[::1]:9000"},
      {"https://[2001:DB8:0:0:1:0:0:1]", "https://[2001:db8::1:0:0:1]"},
      {"https://0x7f.1", "https://127.0.0.1"},
      {"https://b%C3%BCcher.example", "https://xn--bcher-kva.example"},
      {"https://bücher.example", "https://xn--bcher-kva.example"},
      {"http://192.168.1.20", kNotHttps},
      {"http://10.0.0.1:8080", kNotHttps},
      {"http://host.example", kNotHttps},
      {"http://localhost.", kNotHttps},
      {"ftp://host.example", kNotHttps},
      {"wss://host.example", kNotHttps},
      {"mailto:someone@host.example", kNotHttps},
      {"host.example", kInvalid},
      {"host.example:443", kNotHttps}, // "host.example" reads as a scheme, as in browsers
      {"", kInvalid},
      {"   ", kInvalid},
      {"https://", kInvalid},
      {"https://:443", kInvalid},
      {"https://host.example:65536", kInvalid},
      {"https://host.example:44a", kInvalid},
      {"https://ho st.example", kInvalid},
      {"https://host%2Fexample", kInvalid},
      {"https://256.1.1.1", kInvalid},
      {"https://[::1", kInvalid},
      {"ftp://", kInvalid},
      {"/relative/path", kInvalid},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.address);
    const auto got = server_origin(c.address);
    if (c.want == kInvalid || c.want == kNotHttps) {
      // The value is printed only when the assertion fails, which is just when got holds one.
      ASSERT_FALSE(got.has_value()) << *got;
      // Both refusals share status 0 and one code, so only the message tells them apart.
      EXPECT_EQ(got.error().status, 0);
      EXPECT_EQ(got.error().code, "bad_server");
      EXPECT_EQ(got.error().message, c.want);
    } else {
      ASSERT_TRUE(got.has_value()) << got.error().message;
      EXPECT_EQ(*got, c.want);
    }
  }
}

TEST(QueryValue, DecodesFormPairsAndTakesTheFirstMatch) {
  // The empty pair after "?" is skipped. %2B becomes a plus while a bare plus becomes a space, so
  // state reads "x+y z". "%73tate" also decodes to state but comes later and loses. A name without
  // "=" gives an empty string, unlike nullopt for a missing one.
  const std::string url = "http://127.0.0.1/callback?&a=1&state=x%2By+z&code&a=2&%73tate=no#frag=1";
  EXPECT_EQ(query_value(url, "a"), "1");
  EXPECT_EQ(query_value(url, "state"), "x+y z");
  EXPECT_EQ(query_value(url, "code"), "");
  EXPECT_EQ(query_value(url, "frag"), std::nullopt);
  EXPECT_EQ(query_value(url, "missing"), std::nullopt);
  EXPECT_EQ(query_value("http://127.0.0.1/callback", "state"), std::nullopt);
  // The byte FF is not valid UTF-8 and turns into U+FFFD, written here as its three bytes; %zz is
  // no escape and stays as it is.
  EXPECT_EQ(query_value("http://127.0.0.1/callback?e=%FF%zz", "e"), "\xEF\xBF\xBD%zz");
  // A "?" after the "#" belongs to the fragment: the URL has no query at all.
  EXPECT_EQ(query_value("http://127.0.0.1/callback#?state=s&error=x", "state"), std::nullopt);
  EXPECT_EQ(query_value("http://127.0.0.1/callback#?state=s&error=x", "error"), std::nullopt);
}

TEST(RandomText, Base64UrlWithoutPaddingAndTokensOfTheRightLength) {
  EXPECT_EQ(support::base64url(""), "");
  EXPECT_EQ(support::base64url("f"), "Zg");
  EXPECT_EQ(support::base64url("fo"), "Zm8");
  EXPECT_EQ(support::base64url("foo"), "Zm9v");
  // These 24 bits split into the values 62, 63, 62, 63, the two digits in which this alphabet
  // differs from plain base64.
  EXPECT_EQ(support::base64url("\xfb\xff\xbf"), "-_-_");
  std::set<std::string> seen;
  // Every 3 bytes make 4 characters, and one byte left over makes 2: 64 bytes are 21 groups and
  // one byte, so 84 + 2 = 86.
  for (const auto &[bytes, chars] : {std::pair{64, 86}, {16, 22}, {12, 16}}) {
    const auto token = support::random_token(bytes);
    EXPECT_EQ(token.size(), static_cast<std::size_t>(chars));
    EXPECT_EQ(
        token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
        std::string::npos);
    EXPECT_TRUE(seen.insert(token).second);
  }
}

} // namespace
} // namespace ozt::server
