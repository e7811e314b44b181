#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/call.hpp"
#include "transfer/link.hpp"

namespace ozt::transfer {

// "----BrivelOZT" and 32 lower-case hex digits of a fresh random 128-bit number.
std::string multipart_boundary();
// The form field's name with everything but ASCII letters, digits, "-" and "_" removed.
std::string multipart_field_name(std::string_view field);
// The file's name text with '"' and every control character (CR and LF among them, and the
// bidirectional marks) turned into "_", so it cannot break its header or disguise itself.
std::string multipart_file_name(std::string_view path);
// The whole single-part body: the part's headers, the bytes unchanged and the closing line.
std::string multipart_body(std::string_view boundary, std::string_view field_name,
                           std::string_view file_name, std::string_view media_type,
                           std::string_view bytes);

// A multipart post may take this long in all.
inline constexpr std::chrono::milliseconds kMultipartLimit = std::chrono::seconds(180);

// Posts the file (checked for its kind and size, read whole on the blocking pool) as the one part
// of a form to `path` and answers the service's JSON. `file` must have passed the access check;
// its bytes are read from `read_from` when given (the descriptor the checks opened), else from
// `file`. Runs on a task thread; blocks.
[[nodiscard]] base::CommandResult multipart_post(Link &link, const std::string &path,
                                                 const std::filesystem::path &file,
                                                 const std::string &field,
                                                 std::chrono::milliseconds limit = kMultipartLimit,
                                                 const std::filesystem::path &read_from = {});

} // namespace ozt::transfer
