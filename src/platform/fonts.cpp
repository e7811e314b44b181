/*
 * Drops from a CSS font-family list the names fontconfig cannot supply. The list is split at its
 * commas, unquoted generic names such as "serif" stay without a lookup, and the other names are
 * put to fontconfig. The entries that pass are joined again as they were written and in their
 * order.
 */
#include "platform/fonts.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <fontconfig/fontconfig.h>

namespace ozt::platform {
namespace {

constexpr std::array<std::string_view, 13> kGenericFamilies = {
    "serif",         "sans-serif",   "monospace",  "cursive", "fantasy", "system-ui", "ui-serif",
    "ui-sans-serif", "ui-monospace", "ui-rounded", "math",    "emoji",   "fangsong"};

struct PatternFree {
  void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n\r\f");
  if (first == std::string_view::npos)
    return {};
  const auto last = text.find_last_not_of(" \t\n\r\f");
  return text.substr(first, last - first + 1);
}

// The stack's entries as written, split at the commas outside quotes.
std::vector<std::string_view> entries_of(std::string_view stack) {
  std::vector<std::string_view> entries;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i <= stack.size(); ++i) {
    // The extra round past the end sees a comma, so the last entry is closed like those before it.
    const char c = i < stack.size() ? stack[i] : ',';
    if (quote) {
      if (c == quote)
        quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ',') {
      if (const auto entry = trimmed(stack.substr(start, i - start)); !entry.empty())
        entries.push_back(entry);
      start = i + 1;
    }
  }
  return entries;
}

bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// Whether fontconfig gives `family` itself or a font its configuration binds to it strongly.
bool fontconfig_has(const std::string &family) {
  Pattern wanted(FcPatternCreate());
  if (!wanted || !FcPatternAddString(wanted.get(), FC_FAMILY,
                                     reinterpret_cast<const FcChar8 *>(family.c_str())))
    return true; // cannot ask: leave the name to WebKit
  // Both substitutions must come before FcFontMatch: the first applies the configuration's rules,
  // which may add other family names, and the second fills in defaults for what the pattern leaves
  // open.
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  // The names that count as this family: the ones bound strongly or as the same, not the weak
  // defaults fontconfig appends to every pattern.
  std::vector<std::string> accepted;
  FcValue value;
  FcValueBinding binding;
  for (int i = 0;
       FcPatternGetWithBinding(wanted.get(), FC_FAMILY, i, &value, &binding) == FcResultMatch;
       ++i) {
    if (value.type == FcTypeString && binding != FcValueBindingWeak)
      accepted.emplace_back(reinterpret_cast<const char *>(value.u.s));
  }
  // FcFontMatch answers with the nearest font even for an unknown family, so a match proves
  // nothing until its name is found among the accepted ones. A replacement the configuration binds
  // strongly to the wanted name therefore counts as having it.
  FcResult result;
  Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
  FcChar8 *matched = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch)
    return false;
  // Views a string that `match` owns, so it is good only while `match` lives.
  const std::string_view name(reinterpret_cast<const char *>(matched));
  return std::ranges::any_of(accepted, [&](const std::string &a) { return same_name(a, name); });
}

} // namespace

std::string installed_font_stack(std::string_view stack) {
  std::string kept;
  for (const auto entry : entries_of(stack)) {
    // The length check keeps a lone quote character from counting as both ends.
    const bool quoted = entry.size() >= 2 && (entry.front() == '"' || entry.front() == '\'') &&
                        entry.back() == entry.front();
    const std::string family(quoted ? entry.substr(1, entry.size() - 2) : entry);
    // In CSS a quoted "serif" is a family of that name, not the generic, so it is looked up like
    // the rest.
    const bool generic = !quoted && std::ranges::any_of(kGenericFamilies, [&](auto g) {
      return same_name(g, family);
    });
    if (!generic && !fontconfig_has(family))
      continue;
    if (!kept.empty())
      kept += ", ";
    kept += entry;
  }
  return kept.empty() ? std::string(stack) : kept; // nothing left to draw with: as written
}

} // namespace ozt::platform
