#include "transfer/event_stream.hpp"

#include <cmath>
#include <cstdint>

#include "support/bounded_json.hpp"

namespace ozt::transfer {
namespace {

// Decodes the code point at `text[i]` (valid UTF-8) and its length.
std::uint32_t code_point_at(std::string_view text, std::size_t i, std::size_t &length) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char lead = b(0);
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  if (lead < 0xE0) {
    length = 2;
    return ((lead & 0x1Fu) << 6) | (b(1) & 0x3Fu);
  }
  if (lead < 0xF0) {
    length = 3;
    return ((lead & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
  }
  length = 4;
  return ((lead & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
}

// The Unicode White_Space property.
bool is_white_space(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t length = 0;
    if (!is_white_space(code_point_at(text, begin, length)))
      break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
      --start;
    std::size_t length = 0;
    if (!is_white_space(code_point_at(text, start, length)))
      break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

// Free-form values keep their keys in ascending order, as the sorted reader gives them.
Json data_value(const std::string &text) {
  // Data nested too deep for the page is passed on as its text, like data that is no JSON.
  const auto parsed = support::parse_bounded_json(text);
  if (!parsed)
    return Json(text);
  // A number too large for a double has no JSON form to pass on: keep the text.
  if (parsed->is_number_float() && !std::isfinite(parsed->get<double>()))
    return Json(text);
  return Json(*parsed);
}

} // namespace

StreamBlock parse_block(std::string_view block) {
  StreamBlock out{"message", nullptr};
  std::string data;
  std::size_t start = 0;
  while (start < block.size()) {
    auto end = block.find('\n', start);
    auto line =
        block.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Only a CR right before a line feed belongs to the line ending.
    if (end != std::string_view::npos && line.ends_with('\r'))
      line.remove_suffix(1);
    if (line.starts_with("event: ")) {
      out.event = std::string(trim_white_space(line.substr(7)));
    } else if (line.starts_with("data: ")) {
      if (!data.empty())
        data.push_back('\n');
      data.append(line.substr(6));
    }
    if (end == std::string_view::npos)
      break;
    start = end + 1;
  }
  out.data = data_value(data);
  return out;
}

std::vector<StreamBlock> EventStreamReader::feed(std::string_view piece) {
  std::vector<StreamBlock> blocks;
  if (overflowed_)
    return blocks;
  // A pair can straddle two pieces, so the search starts one character before the new text.
  const std::size_t resume = buffer_.empty() ? 0 : buffer_.size() - 1;
  buffer_ += decoder_.decode(piece);
  std::size_t consumed = 0;
  std::size_t search = resume;
  for (;;) {
    const auto pair = buffer_.find("\n\n", search);
    if (pair == std::string::npos)
      break;
    if (pair + 2 - consumed > max_block_)
      break;
    blocks.push_back(parse_block(std::string_view(buffer_).substr(consumed, pair + 2 - consumed)));
    consumed = pair + 2;
    search = consumed;
  }
  buffer_.erase(0, consumed);
  if (buffer_.size() > max_block_) {
    overflowed_ = true;
    std::string().swap(buffer_);
  }
  return blocks;
}

} // namespace ozt::transfer
