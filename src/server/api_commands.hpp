#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "base/app_error.hpp"

namespace ozt::server {

// Whether a path may be sent: its first 8 bytes are exactly "/api/v1/" and no segment before
// its query is "." or "..", written bare or percent-encoded.
bool is_desktop_api_path(std::string_view path);
// The one refusal of a path the web interface hands in: {0, "bad_path", "Only Desktop API paths
// are allowed."} unless is_desktop_api_path admits it.
[[nodiscard]] std::expected<void, base::AppError> api_path_check(std::string_view path);
// The method upper-cased (full Unicode upper-casing) when it is then an HTTP token; else nullopt.
[[nodiscard]] std::optional<std::string> request_method(std::string_view method);
// The extension a fetched file gets for its content-type header ("bin" when none fits).
std::string extension_for(const std::optional<std::string> &content_type);

} // namespace ozt::server
