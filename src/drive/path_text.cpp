/*
 * Takes path texts apart and puts them together again without asking the file system, so links are
 * not followed and ".." is not resolved. `Components` does the splitting; the last name, the
 * parent and the rebuilt path all come from its sequence, while the extension and stem work on a
 * single name.
 */
#include "drive/path_text.hpp"

#include "support/utf8.hpp"

namespace ozt::drive {

Components::Components(std::string_view text) : text_(text) {}

std::optional<Component> Components::next() {
  // The whole run of leading slashes is one root: "//a" gives "/" and then "a".
  if (first_ && !text_.empty() && text_[0] == '/') {
    first_ = false;
    while (at_ < text_.size() && text_[at_] == '/')
      ++at_;
    return Component{Component::Kind::Root, "/"};
  }
  while (at_ < text_.size()) {
    const std::size_t slash = text_.find('/', at_);
    const std::size_t end = slash == std::string_view::npos ? text_.size() : slash;
    const std::string_view name = text_.substr(at_, end - at_);
    at_ = end == text_.size() ? end : end + 1;
    // Noted before the skips below, so "." survives only at the very start: "./a" keeps it, while
    // "a/./b" and "/./a" drop it.
    const bool was_first = first_;
    first_ = false;
    if (name.empty())
      continue;
    if (name == ".") {
      if (was_first)
        return Component{Component::Kind::Current, name};
      continue;
    }
    if (name == "..")
      return Component{Component::Kind::Parent, name};
    return Component{Component::Kind::Normal, name};
  }
  return std::nullopt;
}

std::vector<Component> components_of(std::string_view text) {
  std::vector<Component> out;
  Components it(text);
  while (auto c = it.next())
    out.push_back(*c);
  return out;
}

std::optional<std::string> component_to_string(Components &components) {
  const auto c = components.next();
  if (!c)
    return std::nullopt;
  return support::repair_utf8(c->name);
}

namespace {

std::string joined(const std::vector<Component> &parts) {
  std::string out;
  for (const auto &c : parts) {
    if (c.kind == Component::Kind::Root) {
      out.assign(1, '/');
      continue;
    }
    // The root already ends in "/", so "/" and "a" join as "/a", not "//a".
    if (!out.empty() && out.back() != '/')
      out += '/';
    out += c.name;
  }
  return out;
}

} // namespace

std::string rebuilt_path(std::string_view text) { return joined(components_of(text)); }

std::string_view last_name(std::string_view text) {
  const auto parts = components_of(text);
  if (parts.empty() || parts.back().kind == Component::Kind::Root)
    return {};
  return parts.back().name;
}

// Drops the last component as written, even "..": "a/b/" gives "a", "a/.." gives "a", and "a"
// gives the empty text.
std::string parent_text(std::string_view text) {
  auto parts = components_of(text);
  if (!parts.empty() && parts.back().kind != Component::Kind::Root)
    parts.pop_back();
  return joined(parts);
}

std::optional<std::string_view> extension_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A leading dot belongs to the name: ".profile" has no extension, while "a.tar.gz" has "gz".
  // `stem_of` must keep the same test so that the two agree.
  if (dot == std::string_view::npos || dot == 0)
    return std::nullopt;
  return name.substr(dot + 1);
}

std::string_view stem_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0)
    return name;
  return name.substr(0, dot);
}

} // namespace ozt::drive
