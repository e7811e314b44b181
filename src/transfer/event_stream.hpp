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

// Cuts an event stream that arrives in pieces into blocks: the bytes are decoded as one UTF-8
// text across pieces, and a block is complete at its first "\n\n".
class EventStreamReader {
public:
  // The blocks completed by this piece, in order.
  std::vector<StreamBlock> feed(std::string_view piece);

private:
  support::Utf8Decoder decoder_;
  std::string buffer_; // text after the last complete block
};

} // namespace ozt::transfer
