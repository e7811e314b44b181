#include "support/bounded_json.hpp"

#include <nlohmann/detail/input/json_sax.hpp>

namespace ozt::support {
namespace {

using Json = nlohmann::json;
using DomBuilder = nlohmann::detail::json_sax_dom_parser<Json>;

// The library's own tree builder with a depth count in front. Its callback reader would do the
// same, but scans the parent's members after every object it ends: quadratic on long arrays.
class BoundedBuilder : public DomBuilder {
public:
  BoundedBuilder(Json &root, std::size_t max_depth, JsonRefusal &refusal,
                 const std::function<void(const std::string &)> &on_top_key)
      : DomBuilder(root, false), max_depth_(max_depth), refusal_(refusal), on_top_key_(on_top_key) {
  }

  bool start_object(std::size_t length) { return enter() && DomBuilder::start_object(length); }
  bool start_array(std::size_t length) { return enter() && DomBuilder::start_array(length); }
  bool end_object() {
    --depth_;
    return DomBuilder::end_object();
  }
  bool end_array() {
    --depth_;
    return DomBuilder::end_array();
  }
  bool key(std::string &text) {
    if (depth_ == 1 && on_top_key_)
      on_top_key_(text);
    if (depth_ >= 1 && depth_ <= 2) {
      keys_.resize(depth_);
      keys_[depth_ - 1] = text;
    }
    return DomBuilder::key(text);
  }
  bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &error) {
    if (const auto *syntax = dynamic_cast<const Json::parse_error *>(&error)) {
      refusal_.byte = syntax->byte;
      refusal_.text = "invalid JSON at byte " + std::to_string(syntax->byte);
    } else {
      refusal_.text = "a number too large for JSON"; // 1e400: no double holds it
    }
    return false;
  }

  std::vector<std::string> take_keys() { return std::move(keys_); }

private:
  // Counts one more level, or refuses it before the reader goes any deeper.
  bool enter() {
    if (depth_ >= max_depth_) {
      refusal_.too_deep = true;
      refusal_.text = "nesting deeper than " + std::to_string(max_depth_) + " levels";
      return false;
    }
    if (keys_.size() > depth_)
      keys_.resize(depth_); // keys read this deep before belong to an earlier sibling
    ++depth_;
    return true;
  }

  const std::size_t max_depth_;
  JsonRefusal &refusal_;
  const std::function<void(const std::string &)> &on_top_key_;
  std::size_t depth_ = 0; // containers open around the next value
  std::vector<std::string> keys_;
};

} // namespace

std::expected<nlohmann::json, JsonRefusal> parse_bounded_json(std::string_view text,
                                                              std::size_t max_depth) {
  return parse_bounded_json(text, max_depth, {});
}

std::expected<nlohmann::json, JsonRefusal>
parse_bounded_json(std::string_view text, std::size_t max_depth,
                   const std::function<void(const std::string &)> &on_top_key) {
  Json root;
  JsonRefusal refusal;
  BoundedBuilder builder(root, max_depth, refusal, on_top_key);
  if (Json::sax_parse(text, &builder))
    return root;
  if (refusal.too_deep)
    refusal.keys = builder.take_keys();
  return std::unexpected(std::move(refusal));
}

} // namespace ozt::support
