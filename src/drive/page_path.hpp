#pragma once

#include <string>
#include <string_view>

namespace ozt::drive {

// The path a text from the page stands for. The page only ever sees names as UTF-8, with U+FFFD
// in place of bytes that are not, so a name picked or dropped in another encoding comes back
// changed. A text holding U+FFFD that names nothing as it stands is matched name by name: each
// such name that is not on disk as written becomes the one entry of its folder whose name reads
// so; none or several leave it as written. Every other text comes back unchanged, untouched by
// any file-system call. Blocking (it may list folders).
std::string path_from_page(std::string_view text);

} // namespace ozt::drive
