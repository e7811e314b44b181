#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/context_assets.hpp"
#include "base/shell.hpp"

namespace ozt::base {

struct Identity {
  std::string product_name; // also the declared window's title
  std::string version;      // also in the user agent and the About section
  std::string identifier;   // also the keychain service and the data directory's name
};

// What the shell reports as the application's name and version.
struct PackageInfo {
  std::string name;
  std::string version;
  std::string description;
  std::string package_name; // the executable's name
  std::vector<std::string> authors;
};

// A window built by the shell at start, before the setup step.
struct DeclaredWindow {
  WindowSpec spec;
  bool file_drops = false; // dropped files become the "drop" event of that window
  bool create = true;
};

struct UpdaterSettings {
  std::vector<std::string> endpoints; // the signed manifest's address(es)
  std::string pubkey;                 // base64 of a minisign public key file
  std::string windows_install_mode;
};

// The shell facilities a page may call, for windows whose label matches a pattern.
struct Capability {
  std::string identifier;
  std::vector<std::string> windows;    // label patterns; "*" matches any run of characters
  std::vector<std::string> operations; // allowed shell operations ("dialog.open", ...)

  bool applies_to(std::string_view label) const;
  // Whether a page in window `label` may call `op`. Nothing is allowed to other windows.
  bool allows(std::string_view label, std::string_view op) const;
};

// The configuration the shell starts with, compiled in from config/ and the built page.
// Built once at start and never changed.
struct AppContext {
  Identity identity;
  PackageInfo package;
  std::vector<DeclaredWindow> windows;
  // The content-security policy's directives, in order, each with its sources.
  std::vector<std::pair<std::string, std::vector<std::string>>> csp;
  // "'sha256-…'" of the scripts the shell places into pages; admitted beside script-src 'self'.
  std::vector<std::string> script_hashes;
  // Asset-protocol scope patterns as configured; "$TEMP" stands for the system temp directory.
  std::vector<std::string> asset_scope;
  UpdaterSettings updater;
  Capability capability;
  AssetTable assets;

  // The policy as one header value: "directive sources; directive sources; ...".
  std::string csp_header() const;
  // The asset scope with "$TEMP" replaced by `temp_dir`.
  std::vector<std::string> resolved_asset_scope(const std::filesystem::path &temp_dir) const;
};

// Builds the compiled-in context (generated at build time from config/ and web/dist).
AppContext make_app_context();

// The service's address as config/app.json names it; the page reads the same entry.
std::string compiled_default_server();

// How much the files fetched from the service for the page may take on disk: one file, and all of
// them in the session directory together.
struct FetchedFileBudget {
  std::uint64_t file_bytes = 0;
  std::uint64_t session_bytes = 0;
};
// The budget as config/app.json sets it.
FetchedFileBudget compiled_fetched_file_budget();

// Matches `text` against `pattern`, in which "*" stands for any run of characters.
bool label_matches(std::string_view pattern, std::string_view text);

} // namespace ozt::base
