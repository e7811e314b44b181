/*
 * Checks minisign signatures over a package's BLAKE2b-512 hash, using OpenSSL for the hash and for
 * Ed25519. A caller feeds the package to PackageHash piece by piece, takes the digest once, and
 * gives it to verify_minisign_digest with a key from parse_minisign_key. That returns the trusted
 * comment only after both signatures in the file have verified, and signed_version then reads the
 * version out of it. Keys and signature files arrive as base64 around text that itself holds
 * base64 lines, so decode_base64 runs twice on them.
 */
#include "update/signature.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <openssl/evp.h>

namespace ozt::update {

namespace {

// The trusted prefix includes its space because the text after it is signed byte for byte; the
// untrusted comment only serves to recognise a file.
constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

std::string_view trim(std::string_view text) {
  const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && is_space(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && is_space(text.back()))
    text.remove_suffix(1);
  return text;
}

// The lines of a minisign file, without their line ends.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into `text`, which must outlive them. A final line end adds no empty line, but
  // a blank line in between is kept, so line positions hold.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// `signature` must point to 64 readable bytes. The digest argument is null because Ed25519 takes
// the message whole and hashes it internally. OpenSSL reports a mismatch as 0 and some errors as
// negative values, so only 1 counts as verified.
bool ed25519_verify(const std::array<std::uint8_t, 32> &public_key, const std::uint8_t *signature,
                    std::string_view message) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, public_key.data(), public_key.size()),
      EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!pkey || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
    return false;
  return EVP_DigestVerify(ctx.get(), signature, 64,
                          reinterpret_cast<const unsigned char *>(message.data()),
                          message.size()) == 1;
}

} // namespace

// Ignores white space around the text but refuses it inside. Empty text decodes to an empty
// string, so callers check the size of what they get.
std::expected<std::string, std::string> decode_base64(std::string_view text) {
  text = trim(text);
  if (text.size() % 4 != 0)
    return std::unexpected(std::string("base64 text of a wrong length"));
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t acc = 0;
  int bits = 0;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    int value;
    if (c >= 'A' && c <= 'Z')
      value = c - 'A';
    else if (c >= 'a' && c <= 'z')
      value = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      value = c - '0' + 52;
    else if (c == '+')
      value = 62;
    else if (c == '/')
      value = 63;
    else if (c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text[i + 1] == '=')) {
      ++padding;
      continue;
    } else
      return std::unexpected(std::string("a character that base64 does not use"));
    if (padding)
      return std::unexpected(std::string("base64 data after its padding"));
    // Each character adds 6 bits and each full 8 leave as a byte. For "TWE=" the values 19 and 22
    // make 1238, and 1238 >> 4 is 77, 'M'; adding 4 makes 79236, whose bits above the lowest 2 end
    // in 97, 'a'. The 2 bits left over are dropped. Older bits may shift out of `acc`, as they
    // have already been written.
    acc = (acc << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xff));
    }
  }
  return out;
}

std::expected<MinisignKey, std::string> parse_minisign_key(std::string_view base64) {
  auto decoded = decode_base64(base64);
  if (!decoded)
    return std::unexpected("the public key is not base64: " + decoded.error());
  // The key file's text, or the key line itself when the setting holds only that line.
  std::string key_line;
  if (decoded->starts_with(kUntrusted)) {
    const auto lines = lines_of(*decoded);
    if (lines.size() < 2)
      return std::unexpected(std::string("the public key file has no key line"));
    auto raw = decode_base64(lines[1]);
    if (!raw)
      return std::unexpected("the public key line is not base64: " + raw.error());
    key_line = std::move(*raw);
  } else {
    key_line = std::move(*decoded);
  }
  // The 42 bytes are a 2-byte algorithm mark, an 8-byte key id and the 32-byte public key, hence
  // the offsets 2 and 10 below.
  if (key_line.size() != 42 || key_line[0] != 'E' || key_line[1] != 'd')
    return std::unexpected(std::string("the public key is not a minisign Ed25519 key"));
  MinisignKey key;
  std::copy_n(key_line.begin() + 2, 8, key.key_id.begin());
  std::copy_n(key_line.begin() + 10, 32, key.public_key.begin());
  return key;
}

// `ok` is initialised from `ctx`, so their order of declaration matters. Once false it stays
// false, and a failure at any step shows up as an empty digest.
struct PackageHash::State {
  EVP_MD_CTX *ctx = EVP_MD_CTX_new();
  bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_blake2b512(), nullptr) == 1;
  ~State() { EVP_MD_CTX_free(ctx); }
};

PackageHash::PackageHash() : state_(std::make_unique<State>()) {}
// Defined here, where State is complete, because deleting it needs its destructor.
PackageHash::~PackageHash() = default;

void PackageHash::update(std::string_view piece) {
  state_->ok = state_->ok && EVP_DigestUpdate(state_->ctx, piece.data(), piece.size()) == 1;
}

// Gives the 64 raw bytes, or an empty string after a failure or an earlier successful call.
// verify_minisign_digest turns the empty one into an error by its size.
std::string PackageHash::digest() {
  unsigned char hash[64];
  unsigned int size = 0;
  if (!state_->ok || EVP_DigestFinal_ex(state_->ctx, hash, &size) != 1 || size != sizeof hash)
    return {};
  state_->ok = false; // finished: a second digest would be of nothing
  return std::string(reinterpret_cast<const char *>(hash), size);
}

std::expected<std::string, std::string> verify_minisign_digest(const MinisignKey &key,
                                                               std::string_view signature_base64,
                                                               std::string_view digest) {
  auto file = decode_base64(signature_base64);
  if (!file)
    return std::unexpected("the signature is not base64: " + file.error());
  // These are views into `file`, so the comment is copied into a string on return.
  const auto lines = lines_of(*file);
  if (lines.size() < 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
    return std::unexpected(std::string("the signature is not a minisign signature file"));
  auto signature = decode_base64(lines[1]);
  auto global = decode_base64(lines[3]);
  // 74 bytes are the 2-byte mark, the 8-byte key id and the 64-byte signature; the global
  // signature is 64 bare bytes.
  if (!signature || !global || signature->size() != 74 || global->size() != 64)
    return std::unexpected(std::string("the signature is not a minisign signature file"));
  // "Ed" signs the bare package; only the prehashed "ED" form is accepted.
  if ((*signature)[0] != 'E' || (*signature)[1] != 'D')
    return std::unexpected(std::string("the signature is not of the prehashed Ed25519 kind"));
  // Comparing ids first gives a clearer message than a failed verification; the id alone proves
  // nothing about the package.
  if (std::memcmp(key.key_id.data(), signature->data() + 2, key.key_id.size()) != 0)
    return std::unexpected(std::string("the signature was made with another key"));
  if (digest.size() != 64)
    return std::unexpected(std::string("the package could not be hashed"));
  const auto *sig = reinterpret_cast<const std::uint8_t *>(signature->data() + 10);
  if (!ed25519_verify(key.public_key, sig, digest))
    return std::unexpected(std::string("the signature does not match the package"));

  // The trusted comment is signed together with the signature, so it cannot be swapped.
  const auto comment = lines[2].substr(kTrusted.size());
  // The global signature covers the 64 raw signature bytes, without the mark and key id, followed
  // by the comment without its prefix. Any other bytes or order would fail to verify.
  std::string signed_comment(reinterpret_cast<const char *>(sig), 64);
  signed_comment += comment;
  if (!ed25519_verify(key.public_key, reinterpret_cast<const std::uint8_t *>(global->data()),
                      signed_comment))
    return std::unexpected(std::string("the trusted comment's signature does not verify"));
  return std::string(comment);
}

std::expected<std::string, std::string>
verify_minisign(const MinisignKey &key, std::string_view signature_base64, std::string_view data) {
  PackageHash hash;
  hash.update(data);
  return verify_minisign_digest(key, signature_base64, hash.digest());
}

// Takes the value of the one field that starts with "version:", with fields parted by spaces or
// tabs: "file:a version:1.2.3" gives "1.2.3". No such field gives nullopt, while a bare "version:"
// gives an empty string. The value is not checked as a version here.
std::optional<std::string> signed_version(std::string_view trusted_comment) {
  constexpr std::string_view kField = "version:";
  std::optional<std::string> found;
  while (!trusted_comment.empty()) {
    const auto end = trusted_comment.find_first_of(" \t");
    const auto field = trusted_comment.substr(0, end);
    if (field.starts_with(kField)) {
      if (found)
        return std::nullopt; // two versions name none
      found = std::string(field.substr(kField.size()));
    }
    if (end == std::string_view::npos)
      break;
    trusted_comment.remove_prefix(end + 1);
  }
  return found;
}

} // namespace ozt::update
