#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>
#include <system_error>

#include "base/app_error.hpp"
#include "server/api_commands.hpp"
#include "server/authed_request.hpp"

namespace ozt::transfer {

using base::AppError;

// Files sent by an upload or a multipart post may be at most this large (100 MiB).
inline constexpr std::uint64_t kMaxSendBytes = 104'857'600;

// Every request of the transfer side is the server's authed request: a fresh token and client
// each, and no second sending after a 401.
using server::authed_request;
using server::AuthedRequest;

// The server's one refusal of a path the web interface hands in: "/api/v1/" and no dot segment.
using server::api_path_check;

// The media type of a file path by its extension, from a fixed table of 20; anything else is
// "application/octet-stream".
std::string_view mime_for(std::string_view path);

// The path's last component as text (invalid UTF-8 replaced by U+FFFD), or "file" when it has
// none (the path is "/" or ends in "..").
std::string file_name_text(std::string_view path);

// status 0, "file" and the system's text of the failure.
[[nodiscard]] AppError file_error(std::error_code error);

} // namespace ozt::transfer
