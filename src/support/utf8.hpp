#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ozt::support {

// Decodes UTF-8 that arrives in pieces: a character split across two pieces is decoded whole,
// and every maximal invalid subsequence becomes one U+FFFD, as the Unicode standard recommends.
class Utf8Decoder {
public:
  // The text decoded so far from `piece`; an unfinished character waits for the next piece.
  std::string decode(std::string_view piece);
  // Ends the input: an unfinished character left over becomes U+FFFD.
  std::string finish();

private:
  void push(std::string &out, unsigned char byte);

  int needed_ = 0;                            // continuation bytes still expected
  unsigned char lower_ = 0x80, upper_ = 0xBF; // bounds of the next continuation byte
  std::string pending_;                       // the bytes of the unfinished character
};

// Checks UTF-8 that arrives in pieces without holding more than one unfinished character.
class Utf8Checker {
public:
  // False once the bytes so far cannot be valid UTF-8.
  [[nodiscard]] bool feed(std::string_view piece);
  // Ends the input: false when it stops inside a character.
  [[nodiscard]] bool finish() const { return carry_.empty(); }

private:
  std::string carry_; // the start of a character that the next piece ends
};

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string repair_utf8(std::string_view bytes);
// Whether the bytes are valid UTF-8 as they stand.
bool is_valid_utf8(std::string_view bytes);

} // namespace ozt::support
