#pragma once

#include <string>
#include <string_view>

#include "support/json.hpp"

namespace ozt::support {

// Appends the JSON text of `value`; invalid UTF-8 in texts becomes U+FFFD, as the page's JSON
// reader could not take it otherwise. Faster than the library's writer on long texts.
void write_json(std::string &out, const Json &value);
void write_json_string(std::string &out, std::string_view text);

} // namespace ozt::support
