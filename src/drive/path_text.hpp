#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ozt::drive {

// One component of a path text split on "/" alone.
struct Component {
  enum class Kind { Root, Current, Parent, Normal };
  Kind kind;
  std::string_view name; // the bytes as written; "/" for the root
};

// A path text's component sequence: the root "/" first for an absolute text;
// empty components (doubled or trailing separators) skipped; "." kept only as
// the first component of a relative text; ".." as a parent component. Views
// into the text, which must outlive it.
class Components {
public:
  explicit Components(std::string_view text);
  [[nodiscard]] std::optional<Component> next();

private:
  std::string_view text_;
  std::size_t at_ = 0;
  bool first_ = true;
};

// The whole sequence at once.
std::vector<Component> components_of(std::string_view text);

// The next component as an owned text: "/" for the root, "." and "..", else the
// name with bytes that are not UTF-8 replaced by U+FFFD; nothing at the end.
[[nodiscard]] std::optional<std::string> component_to_string(Components &components);

// The text rebuilt from its components: repeated "/" collapse, inner "."
// vanish, a trailing "/" goes. ".." stays.
std::string rebuilt_path(std::string_view text);

// The name of the last component ("" when there is none, as for "/").
std::string_view last_name(std::string_view text);
// The text without its last component, rebuilt; "/" stays "/".
std::string parent_text(std::string_view text);

// The part of a name after its last "."; none when the name has no "." or its
// only "." is the first character. "a." has the empty extension.
[[nodiscard]] std::optional<std::string_view> extension_of(std::string_view name);
// The name without "." and its extension, or the whole name when it has none.
std::string_view stem_of(std::string_view name);

} // namespace ozt::drive
