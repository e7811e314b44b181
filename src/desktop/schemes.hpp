#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

namespace ozt::desktop {

class GtkShell;

inline constexpr std::string_view kAppScheme = "ozt";
inline constexpr std::string_view kAssetScheme = "asset";
inline constexpr std::string_view kAppOrigin = "ozt://localhost";

// Registers the app scheme (the embedded page, with the content-security policy on it) and the
// asset scheme (local files the scope admits, with byte ranges), both secure and CORS-enabled.
void register_schemes(GtkShell &shell, WebKitWebContext *context);

// The absolute path named by an asset address "asset://localhost/<percent-encoded path>", or
// nothing for another host, a relative path or an encoded NUL byte.
[[nodiscard]] std::optional<std::string> asset_path_of(std::string_view uri);

} // namespace ozt::desktop
