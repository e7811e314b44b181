#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ozt::server {

// Unicode White_Space trimmed from both ends of UTF-8 text (ASCII space, tab, line ends, NBSP,
// the U+2000 spaces, ...), as a user's pasted server address or a launcher's output may carry.
std::string_view trim_space(std::string_view text);
// The text split at runs of Unicode White_Space, empty pieces skipped.
std::vector<std::string_view> split_space(std::string_view text);
// Form decoding of one name or value: "+" is a space, "%" and two hex digits a byte (other "%"
// stay as they are); the bytes are then read as UTF-8 with invalid sequences replaced.
std::string form_decode(std::string_view text);

} // namespace ozt::server
