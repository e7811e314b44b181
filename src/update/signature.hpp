#pragma once

#include <array>
#include <cstdint>
#include <expected>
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

// Checks a package against a minisign signature given as base64 of the whole ".minisig" file.
// Only the prehashed form (Ed25519 over the BLAKE2b-512 of the package) is taken; the trusted
// comment's global signature must verify too. Fails with a sentence saying which check failed.
[[nodiscard]] std::expected<void, std::string>
verify_minisign(const MinisignKey &key, std::string_view signature_base64, std::string_view data);

// Standard base64 with padding; fails on any other character or a bad length.
[[nodiscard]] std::expected<std::string, std::string> decode_base64(std::string_view text);

} // namespace ozt::update
