/*
 * Answers questions put to the start-up configuration: whether a window may use a shell operation,
 * what the policy header says, and which asset paths are in scope. Permission needs both a
 * matching label pattern and an exactly equal operation name, so an empty list allows nothing.
 */
#include "base/context.hpp"

namespace ozt::base {

bool label_matches(std::string_view pattern, std::string_view text) {
  // Greedy matching with one backtrack point: "*" never needs more for labels.
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // A mismatch after a star lets that star take one more character and tries the rest again.
      // "*-b" against "a-a-b" matches the dash at 1, fails on the "a" at 2, and succeeds from the
      // dash at 3.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  // "case-*" also matches "case-": the star left over stands for no characters.
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

bool Capability::applies_to(std::string_view label) const {
  for (const auto &pattern : windows) {
    if (label_matches(pattern, label))
      return true;
  }
  return false;
}

bool Capability::allows(std::string_view label, std::string_view op) const {
  if (!applies_to(label))
    return false;
  for (const auto &allowed : operations) {
    if (allowed == op)
      return true;
  }
  return false;
}

std::string AppContext::csp_header() const {
  std::string out;
  for (const auto &[directive, sources] : csp) {
    if (!out.empty())
      out += "; ";
    out += directive;
    for (const auto &source : sources)
      out += " " + source;
    if (directive == "script-src") {
      for (const auto &hash : script_hashes)
        out += " " + hash;
    }
  }
  return out;
}

std::vector<std::string>
AppContext::resolved_asset_scope(const std::filesystem::path &temp_dir) const {
  static constexpr std::string_view kTemp = "$TEMP";
  std::string temp = temp_dir.string();
  // "/tmp/" becomes "/tmp", so "$TEMP/x" gives "/tmp/x" without a double slash; the length test
  // keeps a bare "/".
  while (temp.size() > 1 && temp.back() == '/')
    temp.pop_back();
  std::vector<std::string> out;
  for (const auto &pattern : asset_scope) {
    if (pattern.starts_with(kTemp))
      out.push_back(temp + pattern.substr(kTemp.size()));
    else
      out.push_back(pattern);
  }
  return out;
}

} // namespace ozt::base
