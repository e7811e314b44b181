#include "support/bounded_json.hpp"

namespace ozt::support {
namespace {

// Thrown from the reader's callback: the only way to stop it at once, before it reads the rest.
struct TooDeep {};

} // namespace

std::expected<nlohmann::json, JsonRefusal> parse_bounded_json(std::string_view text,
                                                              std::size_t max_depth) {
  using Event = nlohmann::json::parse_event_t;
  std::vector<std::string> keys;
  const auto watch = [&](int depth, Event event, nlohmann::json &parsed) {
    const auto level = static_cast<std::size_t>(depth);
    if (event == Event::key && level >= 1 && level <= 2) {
      keys.resize(level);
      keys[level - 1] = parsed.get<std::string>();
    } else if (event == Event::object_start || event == Event::array_start) {
      if (level >= max_depth)
        throw TooDeep{};
      if (keys.size() > level)
        keys.resize(level); // keys read this deep before belong to an earlier sibling
    }
    return true;
  };
  JsonRefusal refusal;
  try {
    return nlohmann::json::parse(text, watch);
  } catch (const TooDeep &) {
    refusal.too_deep = true;
    refusal.keys = std::move(keys);
    refusal.text = "nesting deeper than " + std::to_string(max_depth) + " levels";
  } catch (const nlohmann::json::parse_error &e) {
    refusal.byte = e.byte;
    refusal.text = "invalid JSON at byte " + std::to_string(e.byte);
  } catch (const nlohmann::json::out_of_range &) {
    refusal.text = "a number too large for JSON"; // 1e400: no double holds it
  }
  return std::unexpected(std::move(refusal));
}

} // namespace ozt::support
