#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ozt::update {

// A minisign public key: the key id and the Ed25519 key.
struct MinisignKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> public_key{};
};

// Reads the compiled-in form: base64 of a whole minisign public key file (its comment line and
// its key line), or the key line alone. Fails with a sentence naming what is wrong.
[[nodiscard]] std::expected<MinisignKey, std::string> parse_minisign_key(std::string_view base64);

// The BLAKE2b-512 of a package, taken piece by piece as it arrives: what a prehashed minisign
// signature signs.
class PackageHash {
public:
  PackageHash();
  PackageHash(const PackageHash &) = delete;
  PackageHash &operator=(const PackageHash &) = delete;
  ~PackageHash();
  void update(std::string_view piece);
  // The digest of everything given so far; empty when the hash could not be made.
  [[nodiscard]] std::string digest();

private:
  struct State;
  std::unique_ptr<State> state_;
};

// Checks a package's BLAKE2b-512 digest against a minisign signature given as base64 of the whole
// ".minisig" file. Only the prehashed form is taken; the trusted comment's global signature must
// verify too. Answers the trusted comment, now known to be the key holder's; fails with a
// sentence saying which check failed.
[[nodiscard]] std::expected<std::string, std::string>
verify_minisign_digest(const MinisignKey &key, std::string_view signature_base64,
                       std::string_view digest);
// The same for a package held whole.
[[nodiscard]] std::expected<std::string, std::string>
verify_minisign(const MinisignKey &key, std::string_view signature_base64, std::string_view data);

// The version a trusted comment names: its one field "version:<version>", fields separated by
// tabs or spaces. nullopt when there is none, or more than one.
[[nodiscard]] std::optional<std::string> signed_version(std::string_view trusted_comment);

// Standard base64 with padding; fails on any other character or a bad length.
[[nodiscard]] std::expected<std::string, std::string> decode_base64(std::string_view text);

} // namespace ozt::update
