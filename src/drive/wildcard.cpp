/*
 * Matches paths against a wildcard pattern that is compiled once. The constructor splits the
 * pattern at "/" and turns each piece into a list of tokens or a "**" marker. A path is split the
 * same way and walked alongside, component by component and, inside those, character by character;
 * both walks go back only to the latest star. Comparison is on decoded characters, so "?" takes a
 * whole "é".
 */
#include "drive/wildcard.hpp"

namespace ozt::drive {
namespace {

// Decodes UTF-8 by characters; a byte that starts no valid sequence becomes a
// value of its own above the Unicode range, so that odd names still compare
// exactly.
std::u32string decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80           ? 1
                    : (b >> 5) == 0x6  ? 2
                    : (b >> 4) == 0xE  ? 3
                    : (b >> 3) == 0x1E ? 4
                                       : 0;
    bool ok = n != 0 && i + n <= s.size();
    char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; ok && k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80)
        ok = false;
      // For "é", bytes C3 A9, the lead byte leaves 3 and this step gives (3 << 6) | 0x29 = 0xE9.
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      // Just one byte is given up, so what follows is read afresh: C3 41 becomes 0x1100C3 and "A".
      out.push_back(0x110000 + b);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Empty components are kept: "/a" gives "" and "a", so the pattern "/a" does not match the path
// "a". The views point into the caller's text.
std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (true) {
    const std::size_t slash = text.find('/', at);
    if (slash == std::string_view::npos) {
      out.push_back(text.substr(at));
      return out;
    }
    out.push_back(text.substr(at, slash - at));
    at = slash + 1;
  }
}

} // namespace

Wildcard::Wildcard(std::string_view pattern) : text_(pattern) {
  for (const auto piece : split(pattern)) {
    Part part;
    if (piece == "**") {
      part.globstar = true;
      parts_.push_back(std::move(part));
      continue;
    }
    const std::u32string cps = decode(piece);
    for (std::size_t i = 0; i < cps.size(); ++i) {
      const char32_t c = cps[i];
      if (c == U'?') {
        part.tokens.push_back({Token::Kind::Any});
      } else if (c == U'*') {
        // Stars in a row count as one, so "a**b" is the same as "a*b".
        if (part.tokens.empty() || part.tokens.back().kind != Token::Kind::Star)
          part.tokens.push_back({Token::Kind::Star});
      } else if (c == U'[') {
        std::size_t j = i + 1;
        Token set{Token::Kind::Set};
        if (j < cps.size() && cps[j] == U'!') {
          set.negated = true;
          ++j;
        }
        // The first member may be "]" itself; the set ends at the next "]".
        const std::size_t first = j;
        while (j < cps.size() && (j == first || cps[j] != U']')) {
          // A "-" just before the closing "]" is a member, not a range: "[a-]" takes "a" or "-".
          if (j + 2 < cps.size() && cps[j + 1] == U'-' && cps[j + 2] != U']') {
            set.ranges.push_back({cps[j], cps[j + 2]});
            j += 3;
          } else {
            set.ranges.push_back({cps[j], cps[j]});
            ++j;
          }
        }
        if (j >= cps.size()) {
          // The members gathered are dropped and `i` stays put, so the text after the "[" is read
          // as ordinary pattern, stars included.
          part.tokens.push_back({Token::Kind::Literal, c});
          continue;
        }
        part.tokens.push_back(std::move(set));
        i = j;
      } else {
        part.tokens.push_back({Token::Kind::Literal, c});
      }
    }
    parts_.push_back(std::move(part));
  }
}

bool Wildcard::component_matches(const std::vector<Token> &tokens, std::u32string_view name) {
  // Two cursors with a return point at the last "*": linear enough for path
  // names.
  std::size_t t = 0, n = 0, star_t = SIZE_MAX, star_n = 0;
  while (n < name.size()) {
    if (t < tokens.size()) {
      const Token &tok = tokens[t];
      if (tok.kind == Token::Kind::Star) {
        star_t = t++;
        star_n = n;
        continue;
      }
      bool ok = false;
      if (tok.kind == Token::Kind::Any) {
        ok = true;
      } else if (tok.kind == Token::Kind::Literal) {
        ok = tok.ch == name[n];
      } else {
        bool in = false;
        for (const auto &[lo, hi] : tok.ranges)
          in = in || (name[n] >= lo && name[n] <= hi);
        ok = in != tok.negated;
      }
      if (ok) {
        ++t;
        ++n;
        continue;
      }
    }
    if (star_t == SIZE_MAX)
      return false;
    // For "a*b" on "aab", the star first takes nothing and "b" fails against the second "a"; the
    // retry with `star_n` at 2 then matches. Earlier stars need no retry, since the latest can
    // take up whatever they would have.
    t = star_t + 1;
    n = ++star_n;
  }
  while (t < tokens.size() && tokens[t].kind == Token::Kind::Star)
    ++t;
  return t == tokens.size();
}

bool Wildcard::matches(std::string_view path) const {
  const auto names = split(path);
  std::vector<std::u32string> decoded;
  decoded.reserve(names.size());
  for (const auto name : names)
    decoded.push_back(decode(name));
  // The same two-cursor walk one level up, with "**" as the component-level
  // star.
  std::size_t p = 0, c = 0, star_p = SIZE_MAX, star_c = 0;
  while (c < decoded.size()) {
    if (p < parts_.size()) {
      if (parts_[p].globstar) {
        star_p = p++;
        star_c = c;
        continue;
      }
      if (component_matches(parts_[p].tokens, decoded[c])) {
        ++p;
        ++c;
        continue;
      }
    }
    if (star_p == SIZE_MAX)
      return false;
    p = star_p + 1;
    c = ++star_c;
  }
  while (p < parts_.size() && parts_[p].globstar)
    ++p;
  return p == parts_.size();
}

// "a[1]" becomes "a[[]1[]]". "!" and "-" are left alone, as they mean something only inside a set.
// A folder named "**" becomes "[*][*]", which the constructor no longer takes for a globstar.
std::string escape_wildcards(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    if (c == '*' || c == '?' || c == '[' || c == ']') {
      out += '[';
      out += c;
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

} // namespace ozt::drive
