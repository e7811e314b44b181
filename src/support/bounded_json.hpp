#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace ozt::support {

// How deeply JSON from outside may nest arrays and objects: far beyond any real document, far
// short of what the recursive writers and conversions could take on a thread's stack.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Why a JSON text was not taken.
struct JsonRefusal {
  bool too_deep = false;
  std::size_t byte = 0; // a syntax error: where the reader stopped
  // Too deep: the keys on the way to the refused value at the first two levels, outermost
  // first ("" for an array's level); fewer when the value sits higher.
  std::vector<std::string> keys;
  // "nesting deeper than <n> levels", "invalid JSON at byte <n>" or, for a number no double
  // holds, "a number too large for JSON".
  std::string text;
};

// Reads JSON text from outside into sorted objects, refusing more than `max_depth` nested arrays
// and objects. The reader keeps its own stack, and what it answers is shallow enough for every
// recursive walk of the program.
[[nodiscard]] std::expected<nlohmann::json, JsonRefusal>
parse_bounded_json(std::string_view text, std::size_t max_depth = kMaxJsonDepth);
// The same, calling `on_top_key` with each key of the top-level object as it is read, duplicates
// included (the parsed object keeps only the last of them).
[[nodiscard]] std::expected<nlohmann::json, JsonRefusal>
parse_bounded_json(std::string_view text, std::size_t max_depth,
                   const std::function<void(const std::string &key)> &on_top_key);

} // namespace ozt::support
