/*
 * Trims, splits and form-decodes text that may hold broken UTF-8. Trimming and splitting walk
 * forward one character at a time, with char_at reporting both the character and how many bytes to
 * advance. Their results are views into the caller's text and must not outlive it, while form
 * decoding builds a new string.
 */
#include "server/text.hpp"

#include <cstdint>

#include "support/utf8.hpp"

namespace ozt::server {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes the character at `i` of well-formed or ill-formed UTF-8; `length` is at least 1, and
// an ill-formed byte decodes as U+FFFD (which is not white space).
char32_t char_at(std::string_view s, std::size_t i, std::size_t &length) {
  const auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[i + k]); };
  const std::uint8_t lead = b(0);
  // Stays 1 until the whole sequence has been checked, so after a broken one the walk resumes at
  // the very next byte.
  length = 1;
  std::size_t need = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (need == 1)
    return lead;
  if (need == 0 || i + need > s.size())
    return 0xFFFD;
  // Keeps the lead byte's payload bits: for E2 80 83, need is 3 and the mask 0x0F, so c goes 0x2,
  // 0x80, 0x2003, which counts as white space.
  char32_t c = lead & (0xFF >> (need + 1));
  for (std::size_t k = 1; k < need; ++k) {
    if ((b(k) & 0xC0) != 0x80)
      return 0xFFFD;
    c = (c << 6) | (b(k) & 0x3F);
  }
  length = need;
  return c;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

} // namespace

std::string_view trim_space(std::string_view text) {
  std::size_t start = 0, length = 0;
  while (start < text.size() && is_white_space(char_at(text, start, length)))
    start += length;
  // The end is found going forward too, since char_at decodes from the lead byte; last_end stays
  // just past the last character that is not space, so all-space text gives an empty view.
  std::size_t end = start, last_end = start;
  while (end < text.size()) {
    const bool space = is_white_space(char_at(text, end, length));
    end += length;
    if (!space)
      last_end = end;
  }
  return text.substr(start, last_end - start);
}

std::vector<std::string_view> split_space(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t i = 0, length = 0, start = std::string_view::npos;
  while (i < text.size()) {
    const bool space = is_white_space(char_at(text, i, length));
    if (space && start != std::string_view::npos) {
      pieces.push_back(text.substr(start, i - start));
      start = std::string_view::npos;
    } else if (!space && start == std::string_view::npos) {
      start = i;
    }
    i += length;
  }
  if (start != std::string_view::npos)
    pieces.push_back(text.substr(start));
  return pieces;
}

std::string form_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      bytes += ' ';
    } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
               hex_value(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      bytes += c;
    }
  }
  // Repaired only once complete, since one character may span several escapes, as in "%C3%A9".
  return support::repair_utf8(bytes);
}

} // namespace ozt::server
