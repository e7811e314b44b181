// Fuzzes the DOCX text transforms over a document part: they only ever shorten the text, and
// valid UTF-8 in gives valid UTF-8 out.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "drive/text.hpp"
#include "support/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view xml(reinterpret_cast<const char *>(data), size);
  if (!ozt::support::is_valid_utf8(xml)) // the extraction refuses such a part before this
    return 0;
  const auto text = ozt::drive::docx_plain_text(xml);
  if (text.size() > xml.size() || !ozt::support::is_valid_utf8(text))
    std::abort();
  return 0;
}
