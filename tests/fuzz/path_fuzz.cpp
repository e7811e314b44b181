// Fuzzes the scope's wildcard patterns and the path texts of the case-folder rules. Input: a
// pattern, a NUL, then a path. A path made into a pattern matches itself; a relative path that
// passes the case-folder rule is joined under its root and holds no ".." component.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "drive/access.hpp"
#include "drive/path_text.hpp"
#include "drive/wildcard.hpp"
#include "support/utf8.hpp"

using namespace ozt::drive;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string input(reinterpret_cast<const char *>(data), size);
  const auto nul = input.find('\0');
  const std::string pattern = input.substr(0, nul);
  const std::string path = nul == std::string::npos ? std::string() : input.substr(nul + 1);

  (void)Wildcard(pattern).matches(path);
  if (ozt::support::is_valid_utf8(path) && !Wildcard(escape_wildcards(path)).matches(path))
    std::abort();

  const std::string rebuilt = rebuilt_path(path);
  if (rebuilt_path(rebuilt) != rebuilt)
    std::abort();
  (void)last_name(path);
  (void)parent_text(path);
  (void)extension_of(last_name(path));

  const auto joined = resolve_in_case_folder(pattern, path);
  if (joined) {
    if (!joined->native().starts_with(pattern))
      std::abort();
    Components parts(path);
    while (const auto c = parts.next())
      if (c->kind == Component::Kind::Parent)
        std::abort();
  }
  return 0;
}
