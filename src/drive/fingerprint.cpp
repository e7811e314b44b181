/*
 * Hashes a file with OpenSSL's SHA-256 and spells the digest in hex. The path form only opens the
 * file and hands its descriptor to the descriptor form, which does all the reading.
 */
#include "drive/fingerprint.hpp"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

#include <openssl/evp.h>

#include "drive/posix_file.hpp"
#include "drive/regular_file.hpp"

namespace ozt::drive {
namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

struct MdFree {
  void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

} // namespace

std::expected<std::string, std::error_code> file_fingerprint(const std::filesystem::path &path) {
  const auto file = open_regular_file(path);
  if (!file)
    return std::unexpected(file.error());
  return fd_fingerprint(file->fd);
}

// `pread` takes its own offset, so the descriptor's position is neither used nor moved, and a
// caller may have read from it before.
std::expected<std::string, std::error_code> fd_fingerprint(int fd) {
  std::unique_ptr<EVP_MD_CTX, MdFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
    return std::unexpected(std::make_error_code(std::errc::not_enough_memory));
  std::vector<unsigned char> buffer(kBufferBytes);
  for (off_t offset = 0;;) {
    const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (n < 0) {
      // A signal interrupted the read before any byte came; `offset` is unchanged, so the same
      // range is read again.
      if (errno == EINTR)
        continue;
      return std::unexpected(last_error());
    }
    if (n == 0)
      break;
    offset += n;
    EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(n));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  // High half first: the byte 0xA7 gives "a7", and 32 bytes give 64 digits.
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

} // namespace ozt::drive
