#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ozt::platform {

// A byte range of a file of known size, both ends included.
struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::uint64_t length() const { return last - first + 1; }
};

enum class RangeKind {
  Whole,         // no usable Range header: answer the whole file (200)
  Partial,       // one satisfiable range (206)
  Unsatisfiable, // a well-formed range beyond the end (416)
};

struct RangeRequest {
  RangeKind kind = RangeKind::Whole;
  ByteRange range;
};

// Reads an HTTP Range header ("bytes=a-b", "bytes=a-", "bytes=-n") against a file of `size`
// bytes. Only one range is served; a header with several, another unit or bad syntax is
// ignored (the whole file), as HTTP allows.
RangeRequest parse_byte_range(std::optional<std::string_view> header, std::uint64_t size);

} // namespace ozt::platform
