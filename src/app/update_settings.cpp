#include "app/update_settings.hpp"

#include <system_error>

namespace ozt::app {

namespace {

// TODO: these move to the generated application context once it carries the updater's
// endpoint and key; until then they are the build's settings here.
constexpr const char *kUpdateEndpoint = "https://updates.brivel-ozt.example/desktop/latest.json";
constexpr const char *kUpdatePubkey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgREI3RDE1MTJDRDFDRTRFOQpSV1RwNUJ6TkVoVjky"
    "MFk2Q1NnUWNKTkwyWUptWHc0aXoyQlg1eDVTZ0N2aXFGZGR4dzQ3ZVdpeAo=";
constexpr const char *kVersion = "0.1.34";

} // namespace

UpdateSettings compiled_update_settings() {
  UpdateSettings settings;
  settings.endpoint = kUpdateEndpoint;
  settings.pubkey = kUpdatePubkey;
  settings.current_version = kVersion;
  settings.user_agent = std::string("BrivelOZT-Desktop/") + kVersion + " (linux)";
  // The resolved path of the running program: a link to it stays a link to the new one.
  std::error_code ec;
  settings.target = std::filesystem::read_symlink("/proc/self/exe", ec);
  return settings;
}

} // namespace ozt::app
