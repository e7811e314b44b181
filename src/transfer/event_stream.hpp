#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/json.hpp"
#include "support/utf8.hpp"

namespace ozt::transfer {

// One server-sent event: its name ("message" unless the block names one) and its data, parsed
// as JSON when the whole text is one JSON value, else the text itself.
struct StreamBlock {
  std::string event;
  Json data;
};

// Parses one block (its text up to and including the blank line that closes it).
StreamBlock parse_block(std::string_view block);

// A block of an event stream may hold at most this much text, its blank line included.
inline constexpr std::size_t kMaxBlockBytes = 16u << 20;

// Cuts an event stream that arrives in pieces into blocks: the bytes are decoded as one UTF-8
// text across pieces, and a block is complete at its first "\n\n". A block longer than the
// bound, complete or not, ends the reading: a service that never closes one cannot fill memory.
class EventStreamReader {
public:
  explicit EventStreamReader(std::size_t max_block = kMaxBlockBytes) : max_block_(max_block) {}

  // The blocks completed by this piece, in order; nothing once a block has passed the bound.
  std::vector<StreamBlock> feed(std::string_view piece);
  // Whether a block has passed the bound; the reader then takes no more.
  bool overflowed() const { return overflowed_; }
  // The text held for a block not yet complete.
  std::size_t buffered() const { return buffer_.size(); }

private:
  std::size_t max_block_;
  bool overflowed_ = false;
  support::Utf8Decoder decoder_;
  std::string buffer_; // text after the last complete block
};

} // namespace ozt::transfer
