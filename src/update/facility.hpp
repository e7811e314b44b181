#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "update/manifest.hpp"
#include "update/signature.hpp"

namespace ozt::update {

// What the update facility is set up from: the compiled-in endpoint and key plus what this
// process knows of itself.
struct UpdateSettings {
  std::string endpoint;        // address of the signed manifest
  std::string pubkey;          // base64 of the minisign public key file
  std::string current_version; // the running program's version
  std::string user_agent;
  std::filesystem::path target; // the installed program that an update replaces
  std::string platform = update_platform();
  std::chrono::milliseconds manifest_timeout = std::chrono::seconds(120);
  std::chrono::milliseconds connect_timeout = std::chrono::seconds(30);
  // A download ends when no byte arrives for this long; its whole length has no limit.
  std::chrono::seconds stall_timeout = std::chrono::seconds(60);
  // A package past this many bytes, announced or not, ends its download as it arrives.
  std::uint64_t max_package_bytes = std::uint64_t{1} << 30;
};

struct UpdateError {
  enum class Kind { Setup, Network, Status, Manifest, TooLarge, Signature, Install };
  Kind kind;
  std::string message;

  // The rendering for a developer: the kind and the message, e.g. Signature("...").
  std::string diagnostic() const;
};

// A newer version that the manifest offers.
struct AvailableUpdate {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> date;
  std::string url;
  std::string signature;
};

// Reports download progress: bytes so far and the announced length when there is one.
using UpdateProgress =
    std::function<void(std::uint64_t downloaded, std::optional<std::uint64_t> total)>;

// The update facility: manifest over HTTP(S), semantic-version comparison, the package streamed
// into a sibling ".partial", minisign check against the configured key and of the version its
// trusted comment names, then a rename. Blocking: call from a task or the blocking pool, never
// the main thread.
class Updater {
public:
  // Fails (Setup) when the endpoint, the key or the current version cannot be used.
  [[nodiscard]] static std::expected<Updater, UpdateError> create(UpdateSettings settings);

  // The manifest's update when its version is newer than the running one, else nullopt.
  [[nodiscard]] std::expected<std::optional<AvailableUpdate>, UpdateError> check() const;

  // Downloads the package, verifies its signature and that its trusted comment names
  // `update.version`, newer than the running one ("version:<version>"), then replaces `target`.
  // On any failure the installed program is left as it was.
  [[nodiscard]] std::expected<void, UpdateError>
  download_and_install(const AvailableUpdate &update, const UpdateProgress &progress = {}) const;

  const UpdateSettings &settings() const { return settings_; }

private:
  Updater(UpdateSettings settings, MinisignKey key, SemVer current)
      : settings_(std::move(settings)), key_(key), current_(std::move(current)) {}

  UpdateSettings settings_;
  MinisignKey key_;
  SemVer current_;
};

} // namespace ozt::update
