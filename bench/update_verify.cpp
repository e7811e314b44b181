// Verifies one package against its minisign signature with the update facility's check, as
// often as asked, and prints the seconds per verification. Used by bench/update-verify.sh.
//
//   update_verify <pubkey file> <signature file> <package> <runs>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/update_signature.hpp"

namespace {

std::string read_all(const char *path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Standard base64, as the configuration and the manifest carry these files.
std::string base64(const std::string &bytes) {
  static const char *const kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned value = 0;
  int bits = -6;
  for (const unsigned char c : bytes) {
    value = (value << 8) | c;
    bits += 8;
    for (; bits >= 0; bits -= 6)
      out += kAlphabet[(value >> bits) & 63];
  }
  if (bits > -6)
    out += kAlphabet[((value << 8) >> (bits + 8)) & 63];
  while (out.size() % 4)
    out += '=';
  return out;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: update_verify <pubkey> <signature> <package> <runs>\n");
    return 2;
  }
  const auto key = ozt::app::parse_minisign_key(base64(read_all(argv[1])));
  if (!key) {
    std::fprintf(stderr, "%s\n", key.error().c_str());
    return 1;
  }
  const std::string signature = base64(read_all(argv[2]));
  const std::string package = read_all(argv[3]);
  const int runs = std::atoi(argv[4]);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) {
    if (auto verified = ozt::app::verify_minisign(*key, signature, package); !verified) {
      std::fprintf(stderr, "%s\n", verified.error().c_str());
      return 1;
    }
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.6f\n", took.count() / runs);
  return 0;
}
