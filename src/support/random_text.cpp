/*
 * Encodes bytes as base64url and makes random tokens by filling a buffer from OpenSSL and passing
 * it through that encoder.
 */
#include "support/random_text.hpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <openssl/rand.h>

namespace ozt::support {

std::string base64url(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  // Three bytes make 24 bits, read as four 6-bit indices: 4D 61 6E gives 19, 22, 5 and 46, written
  // "TWFu".
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (bytes.size() - i == 1) {
    // A lone byte fills the first character and two bits of the second: 4D gives 19 and 16,
    // written "TQ".
    const unsigned v = at(i) << 16;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
  } else if (bytes.size() - i == 2) {
    const unsigned v = at(i) << 16 | at(i + 1) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

std::string random_token(std::size_t n) {
  std::vector<unsigned char> bytes(n);
  // n must fit an int; zero skips the generator and gives an empty token.
  if (n > 0 && RAND_bytes(bytes.data(), static_cast<int>(n)) != 1) {
    std::fputs("Brivel OZT: the secure random generator failed\n", stderr);
    std::abort();
  }
  return base64url(std::string_view(reinterpret_cast<const char *>(bytes.data()), n));
}

} // namespace ozt::support
