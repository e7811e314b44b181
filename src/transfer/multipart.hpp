#pragma once

#include <string>
#include <string_view>

namespace ozt::transfer {

// "----BrivelOZT" and 32 lower-case hex digits of a fresh random 128-bit number.
std::string multipart_boundary();
// The form field's name with everything but ASCII letters, digits, "-" and "_" removed.
std::string multipart_field_name(std::string_view field);
// The file's name text with '"', CR and LF turned into "_", so it cannot break its header.
std::string multipart_file_name(std::string_view path);
// The whole single-part body: the part's headers, the bytes unchanged and the closing line.
std::string multipart_body(std::string_view boundary, std::string_view field_name,
                           std::string_view file_name, std::string_view media_type,
                           std::string_view bytes);

} // namespace ozt::transfer
