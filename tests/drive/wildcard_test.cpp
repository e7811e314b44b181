/*
 * Checks path patterns against paths, and that a path put through escape_wildcards matches itself.
 * A table of pattern, path and answer covers separators, bracket sets, letter case and characters
 * of several bytes. Both tests build a Wildcard from a pattern and ask matches() about one path at
 * a time.
 */
#include "drive/wildcard.hpp"

#include <gtest/gtest.h>

namespace ozt::drive {
namespace {

TEST(Wildcard, StarsStopAtSeparatorsAndGlobstarSpansComponents) {
  const struct {
    const char *pattern, *path;
    bool want;
  } cases[] = {
      {"/a/*", "/a/b", true},
      {"/a/*", "/a/b/c", false}, // "*" never crosses "/"
      {"/a/?", "/a/bc", false},
      {"/a/b?d", "/a/b/d", false}, // nor does "?"
      {"/a/?", "/a/é", true},      // "?" is one character, not one byte
      {"/a/**", "/a/b/c/d", true},
      {"/a/**", "/a", true}, // "**" also matches no component at all
      {"/a/**", "/ab/c", false},
      {"/a/**/z", "/a/z", true},
      {"/a/**/z", "/a/b/c/z", true},
      {"/a/**/z", "/a/b/c/y", false},
      {"/a/x**", "/a/x/y", false}, // "**" inside a name is a plain star
      {"/a/x**", "/a/xyz", true},
      {"/tmp/brivel-ozt-*/**", "/tmp/brivel-ozt-12/f.png", true},
      {"/tmp/brivel-ozt-*/**", "/tmp/brivel-ozt/f.png", false},
      {"/A/b", "/a/b", false}, // case-sensitive
      {"/a/[bc]d", "/a/cd", true},
      {"/a/[!bc]d", "/a/cd", false},
      {"/a/[a-c]", "/a/b", true},
      {"/a/[*]", "/a/*", true},
      {"/a/[*]", "/a/x", false},
      {"/a/[", "/a/[", true}, // an unclosed "[" is literal
      {"/a/*.pdf", "/a/.pdf", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.path);
    EXPECT_EQ(Wildcard(c.pattern).matches(c.path), c.want);
  }
}

TEST(Wildcard, AnEscapedPathMatchesItselfAlone) {
  for (const std::string path : {"/Cases/[draft] *?.pdf", "/Cases/a]b", "/Cases/**", "/x/[!q]"}) {
    SCOPED_TRACE(path);
    // Brackets and stars in the path must lose their meaning here, since a folder may really be
    // named "[draft]".
    const Wildcard w(escape_wildcards(path));
    EXPECT_TRUE(w.matches(path));
    EXPECT_FALSE(w.matches(path + "x"));
    EXPECT_FALSE(w.matches("/Cases/other"));
  }
  EXPECT_FALSE(Wildcard(escape_wildcards("/Cases/**")).matches("/Cases/a/b"));
}

} // namespace
} // namespace ozt::drive
