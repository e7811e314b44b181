// Verifies one package against its minisign signature with the update facility's check, as
// often as asked, and prints the seconds per verification: with the package already in memory
// (as after a download), then read from its file each time. Used by bench/update-verify.sh.
//
//   update_verify <pubkey file> <signature file> <package> <runs>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "update/signature.hpp"

namespace {

// Reads the whole file into `out`, reusing its storage: one read of the file's size.
void read_into(const char *path, std::string &out) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  out.resize(ec ? 0 : size);
  std::ifstream in(path, std::ios::binary);
  in.read(out.data(), static_cast<std::streamsize>(out.size()));
  out.resize(static_cast<std::size_t>(in.gcount()));
}

std::string read_all(const char *path) {
  std::string out;
  read_into(path, out);
  return out;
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
  const auto key = ozt::update::parse_minisign_key(base64(read_all(argv[1])));
  if (!key) {
    std::fprintf(stderr, "%s\n", key.error().c_str());
    return 1;
  }
  const std::string signature = base64(read_all(argv[2]));
  const int runs = std::atoi(argv[4]);
  // Seconds per check; `from_file` reads the package anew each time, as `minisign -V` must.
  const auto seconds_per_check = [&](bool from_file) -> double {
    std::string package = read_all(argv[3]);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
      if (from_file)
        read_into(argv[3], package);
      const auto verified = ozt::update::verify_minisign(*key, signature, package);
      if (!verified) {
        std::fprintf(stderr, "%s\n", verified.error().c_str());
        std::exit(1);
      }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count() / runs;
  };
  const double in_memory = seconds_per_check(false);
  const double from_file = seconds_per_check(true);
  std::printf("%.6f %.6f\n", in_memory, from_file);
  return 0;
}
