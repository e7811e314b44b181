#include "update/text.hpp"

#include <cstdint>

#include <unicode/uchar.h>

#include "support/utf8.hpp"

namespace ozt::update {

namespace {

// Decodes the code point at `at` of valid UTF-8 and steps past it.
char32_t next_code_point(std::string_view text, std::size_t &at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  char32_t value = length == 1 ? lead : lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i)
    value = (value << 6) | (static_cast<std::uint8_t>(text[at + i]) & 0x3f);
  at += length;
  return value;
}

// The two-character escapes, or null.
const char *short_escape(char32_t c) {
  switch (c) {
  case U'\\':
    return "\\\\";
  case U'"':
    return "\\\"";
  case U'\n':
    return "\\n";
  case U'\r':
    return "\\r";
  case U'\t':
    return "\\t";
  case U'\0':
    return "\\0";
  default:
    return nullptr;
  }
}

// Control, format, surrogate, private-use and unassigned characters and every separator but
// the plain space cannot be read on screen; combining marks would join the character before.
bool needs_escape(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_GRAPHEME_EXTEND))
    return true;
  switch (u_charType(cp)) {
  case U_CONTROL_CHAR:
  case U_FORMAT_CHAR:
  case U_SURROGATE:
  case U_PRIVATE_USE_CHAR:
  case U_UNASSIGNED:
  case U_LINE_SEPARATOR:
  case U_PARAGRAPH_SEPARATOR:
    return true;
  case U_SPACE_SEPARATOR:
    return c != U' ';
  default:
    return false;
  }
}

} // namespace

std::string debug_quote(std::string_view bytes) {
  static const char *const kHex = "0123456789abcdef";
  const std::string text = support::repair_utf8(bytes);
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = next_code_point(text, at);
    if (const char *escape = short_escape(c)) {
      out += escape;
      continue;
    }
    if (!needs_escape(c)) {
      out.append(text, start, at - start);
      continue;
    }
    std::string hex;
    for (char32_t v = c; v; v >>= 4)
      hex.insert(hex.begin(), kHex[v & 0xf]);
    out += "\\u{" + hex + "}";
  }
  return out + "\"";
}

} // namespace ozt::update
