// Fuzzes the event-stream reader: the first byte says where the text is cut into pieces; the
// blocks read must be the same however the pieces fall, and every block's data must be JSON the
// page can take (valid UTF-8, within the depth bound).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "transfer/event_stream.hpp"

using ozt::transfer::EventStreamReader;
using ozt::transfer::StreamBlock;

namespace {

std::vector<std::string> read_all(const std::string &text, std::size_t step) {
  EventStreamReader reader;
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size(); at += step)
    for (const StreamBlock &block : reader.feed(std::string_view(text).substr(at, step)))
      out.push_back(block.event + "\n" + block.data.dump()); // throws on invalid UTF-8
  return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::size_t step = 1 + data[0] % 16;
  const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
  if (read_all(text, text.size() + 1) != read_all(text, step))
    std::abort();
  return 0;
}
