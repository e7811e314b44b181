#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ozt::drive {

// A wildcard pattern over "/"-separated path texts, case-sensitive: "?" one
// character, "*" any run of characters, "[abc]", "[a-z]" and "[!x]" one
// character of a set; none of them matches "/". A component that is exactly
// "**" matches any number of components, none included. A "[" that is never
// closed stands for itself.
class Wildcard {
public:
  explicit Wildcard(std::string_view pattern);
  bool matches(std::string_view path) const;
  const std::string &text() const { return text_; }

private:
  struct Token {
    enum class Kind { Literal, Any, Star, Set } kind;
    char32_t ch = 0;                                   // Literal
    std::vector<std::pair<char32_t, char32_t>> ranges; // Set
    bool negated = false;                              // Set
  };
  struct Part {
    bool globstar = false;
    std::vector<Token> tokens;
  };

  static bool component_matches(const std::vector<Token> &tokens, std::u32string_view name);

  std::string text_;
  std::vector<Part> parts_;
};

// The text with every wildcard character written as a one-character set, so
// that a path used as a pattern matches itself alone.
std::string escape_wildcards(std::string_view path);

} // namespace ozt::drive
