#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ozt::update {

// A semantic version (MAJOR.MINOR.PATCH, optional pre-release, optional build metadata that
// takes no part in ordering).
struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre; // dot-separated identifiers; empty for a release

  // Precedence as semantic versioning orders it: a pre-release sorts before its release,
  // numeric identifiers numerically and below alphanumeric ones.
  std::strong_ordering operator<=>(const SemVer &other) const;
  bool operator==(const SemVer &other) const { return (*this <=> other) == 0; }
};

// Reads "1.2.3", "1.2.3-rc.1", "1.2.3+build.5"; no leading zeros, no "v".
[[nodiscard]] std::optional<SemVer> parse_semver(std::string_view text);

// The signed update manifest the endpoint serves:
//   {"version", "notes", "date", "platforms": {"linux-x86_64": {"url", "signature"}}}
// `signature` is the base64 of the package's whole ".minisig" file.
struct UpdateManifest {
  std::string version; // as the manifest writes it
  SemVer semver;
  std::optional<std::string> notes;
  std::optional<std::string> date;
  std::string url;
  std::string signature;
};

// Parses the manifest and picks the entry of `platform`; fails with a sentence.
[[nodiscard]] std::expected<UpdateManifest, std::string>
parse_update_manifest(std::string_view body, const std::string &platform);

// The platform key of this build, e.g. "linux-x86_64".
std::string update_platform();

} // namespace ozt::update
