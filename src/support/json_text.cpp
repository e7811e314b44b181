/*
 * Writes JSON values as compact text appended to the caller's string. write_json recurses through
 * objects and arrays, sends keys and strings to write_json_string, and leaves the other kinds to
 * the library's dump. Recursion goes as deep as the value nests, so the nesting must be bounded
 * beforehand.
 */
#include "support/json_text.hpp"

#include "support/utf8.hpp"

namespace ozt::support {

void write_json_string(std::string &out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    // Runs of plain ASCII are copied whole: long answers are mostly that.
    std::size_t run = i;
    while (run < n) {
      const auto c = static_cast<unsigned char>(text[run]);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
        break;
      ++run;
    }
    out.append(text.data() + i, run - i);
    i = run;
    // Text that ended in a plain run has no byte at i left to look at.
    if (i == n)
      break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += '\\';
      switch (c) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '\n':
        out += 'n';
        break;
      case '\r':
        out += 'r';
        break;
      case '\t':
        out += 't';
        break;
      default:
        out += "u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xf];
      }
      ++i;
      continue;
    }
    // A run of non-ASCII bytes ends where ASCII starts, which no sequence spans, so repairing
    // run by run repairs the text as the rest of the program does.
    std::size_t end = i;
    while (end < n && static_cast<unsigned char>(text[end]) >= 0x80)
      ++end;
    const std::string_view high = text.substr(i, end - i);
    // Valid runs are appended directly, without building a repaired copy.
    if (support::is_valid_utf8(high))
      out.append(high);
    else
      out += support::repair_utf8(high);
    i = end;
  }
  out += '"';
}

void write_json(std::string &out, const Json &value) {
  switch (value.type()) {
  case Json::value_t::string:
    write_json_string(out, value.get_ref<const std::string &>());
    return;
  case Json::value_t::object: {
    out += '{';
    bool first = true;
    for (const auto &[key, member] : value.items()) {
      if (!first)
        out += ',';
      first = false;
      write_json_string(out, key);
      out += ':';
      write_json(out, member);
    }
    out += '}';
    return;
  }
  case Json::value_t::array: {
    out += '[';
    bool first = true;
    for (const auto &item : value) {
      if (!first)
        out += ',';
      first = false;
      write_json(out, item);
    }
    out += ']';
    return;
  }
  default:
    // Numbers, booleans and null end up here; the indent of -1 keeps the output on one line.
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

} // namespace ozt::support
