#pragma once

#include <string>
#include <string_view>

namespace ozt::update {

// Writes `text` as a quoted string for a developer: between double quotes, with \\, \", \n, \r,
// \t and \0 escaped, and every other control, non-printable or combining character as
// \u{hex}. Bytes that are not UTF-8 are shown as U+FFFD. The result never holds a line break.
std::string debug_quote(std::string_view bytes);

} // namespace ozt::update
