#include "support/utf8.hpp"

#include <algorithm>

namespace ozt::support {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The bytes of the character a lead byte begins; 1 for a byte that begins none.
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF)
    return 2;
  if (lead >= 0xE0 && lead <= 0xEF)
    return 3;
  if (lead >= 0xF0 && lead <= 0xF4)
    return 4;
  return 1;
}

} // namespace

void Utf8Decoder::push(std::string &out, unsigned char byte) {
  for (;;) {
    if (needed_ == 0) {
      if (byte < 0x80) {
        out.push_back(static_cast<char>(byte));
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        needed_ = 1;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        needed_ = 2;
        lower_ = byte == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        upper_ = byte == 0xED ? 0x9F : 0xBF; // no surrogates
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        needed_ = 3;
        lower_ = byte == 0xF0 ? 0x90 : 0x80;
        upper_ = byte == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
      } else {
        out += kReplacement;
      }
      if (needed_ > 0)
        pending_.assign(1, static_cast<char>(byte));
      return;
    }
    if (byte < lower_ || byte > upper_) {
      // The sequence so far is a maximal invalid subpart; the byte starts afresh.
      out += kReplacement;
      needed_ = 0;
      lower_ = 0x80;
      upper_ = 0xBF;
      pending_.clear();
      continue;
    }
    lower_ = 0x80;
    upper_ = 0xBF;
    pending_.push_back(static_cast<char>(byte));
    if (--needed_ == 0) {
      out += pending_;
      pending_.clear();
    }
    return;
  }
}

std::string Utf8Decoder::decode(std::string_view piece) {
  std::string out;
  out.reserve(piece.size() + pending_.size());
  std::size_t i = 0;
  while (i < piece.size()) {
    // ASCII runs outside a character are copied as they stand.
    if (needed_ == 0) {
      std::size_t run = i;
      while (run < piece.size() && static_cast<unsigned char>(piece[run]) < 0x80)
        ++run;
      out.append(piece.data() + i, run - i);
      i = run;
      if (i == piece.size())
        break;
    }
    push(out, static_cast<unsigned char>(piece[i++]));
  }
  return out;
}

std::string Utf8Decoder::finish() {
  if (needed_ == 0)
    return {};
  needed_ = 0;
  lower_ = 0x80;
  upper_ = 0xBF;
  pending_.clear();
  return std::string(kReplacement);
}

std::string repair_utf8(std::string_view bytes) {
  Utf8Decoder decoder;
  auto out = decoder.decode(bytes);
  out += decoder.finish();
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  // Checked in place: callers pass whole files and answers, and a repaired copy of each would
  // cost a second buffer of the same size.
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    int more = 0;
    unsigned char lower = 0x80, upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      if (lead == 0xE0)
        lower = 0xA0;
      else if (lead == 0xED)
        upper = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      if (lead == 0xF0)
        lower = 0x90;
      else if (lead == 0xF4)
        upper = 0x8F;
    } else {
      return false;
    }
    if (n - i - 1 < static_cast<std::size_t>(more))
      return false;
    for (int k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if (next < lower || next > upper)
        return false;
      lower = 0x80;
      upper = 0xBF;
    }
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

bool Utf8Checker::feed(std::string_view piece) {
  if (!carry_.empty()) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(carry_[0]));
    const std::size_t take = std::min(piece.size(), length - carry_.size());
    carry_.append(piece.substr(0, take));
    piece.remove_prefix(take);
    if (carry_.size() < length)
      return true;
    if (!is_valid_utf8(carry_))
      return false;
    carry_.clear();
  }
  // A character that the piece's end splits waits for the next piece.
  std::size_t whole = piece.size();
  for (std::size_t back = 1; back <= 3 && back <= piece.size(); ++back) {
    const auto c = static_cast<unsigned char>(piece[piece.size() - back]);
    if ((c & 0xC0) != 0x80) {
      if (sequence_length(c) > back)
        whole = piece.size() - back;
      break;
    }
  }
  carry_.assign(piece.substr(whole));
  return is_valid_utf8(piece.substr(0, whole));
}

} // namespace ozt::support
