// Fuzzes the asset scheme's Range header reader: the first 8 bytes are the file's size, the rest
// the header. A partial answer always lies inside the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/byte_range.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 8)
    return 0;
  std::uint64_t file_size = 0;
  std::memcpy(&file_size, data, 8);
  file_size %= std::uint64_t{1} << 40;
  const std::string_view header(reinterpret_cast<const char *>(data) + 8, size - 8);
  const auto got = ozt::platform::parse_byte_range(header, file_size);
  if (got.kind == ozt::platform::RangeKind::Partial &&
      (got.range.first > got.range.last || got.range.last >= file_size))
    std::abort();
  return 0;
}
