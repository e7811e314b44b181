#pragma once

#include <string>
#include <string_view>

namespace ozt::platform {

// `stack`, a CSS font-family list, without the named families that fontconfig cannot give:
// WebKit asks fontconfig for each family of a stack in turn until one is there, and a page's
// first layout pays for every absent name (tens of milliseconds for a stack of another
// system's fonts). A family counts as there when fontconfig matches it to itself or to a font
// it aliases it to strongly, as WebKit decides; generic families always stay, so the page
// draws with the same fonts; a stack with nothing left comes back as written. Any thread.
std::string installed_font_stack(std::string_view stack);

} // namespace ozt::platform
