// Fuzzes the reading of JSON from outside (service answers, stream data, the page's messages):
// no crash at any depth, and what is taken converts, writes and reads back as the same value.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "support/bounded_json.hpp"
#include "support/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  const auto parsed = ozt::support::parse_bounded_json(text);
  if (!parsed)
    return 0;
  const ozt::Json ordered(*parsed); // the recursive conversion every answer goes through
  const auto written = ordered.dump();
  const auto again = ozt::support::parse_bounded_json(written);
  if (!again || *again != *parsed)
    std::abort();
  return 0;
}
