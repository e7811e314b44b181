#pragma once

#include <string>
#include <string_view>

namespace ozt::support {

// Form encoding of one query value over its UTF-8 bytes: letters, digits and "*-._" stay,
// a space becomes "+", every other byte "%XX" with upper-case hex digits.
std::string percent_encode(std::string_view text);

} // namespace ozt::support
