#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ozt::support {

// `base64url`: RFC 4648 section 5 alphabet ("-" and "_"), no "=" padding.
std::string base64url(std::string_view bytes);
// `random_token`: n bytes from the cryptographically secure generator, in base64url
// (64 bytes give 86 characters, 16 give 22, 12 give 16). Aborts if the generator fails, since
// nothing safe can be made without it.
std::string random_token(std::size_t n);

} // namespace ozt::support
