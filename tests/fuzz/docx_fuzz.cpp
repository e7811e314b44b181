// Fuzzes the DOCX text transforms over a document part: they only ever shorten the text, valid
// UTF-8 in gives valid UTF-8 out, and a part read in two pieces gives the text read whole.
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
  const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
  ozt::drive::DocxTextStream stream;
  stream.feed(xml.substr(0, split));
  stream.feed(xml.substr(split));
  stream.finish();
  if (stream.text() != text)
    std::abort();
  return 0;
}
