/*
 * Decides which bytes of a file an HTTP Range header asks for. Syntax is judged first, and a fault
 * in it leads to the whole file; only a well-formed range is then held against the size, where it
 * is shortened to fit or found unsatisfiable.
 */
#include "platform/byte_range.hpp"

#include <charconv>

namespace ozt::platform {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

[[nodiscard]] std::optional<std::uint64_t> number(std::string_view s) {
  if (s.empty())
    return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Both checks matter: an overflowing number sets `ec`, while "12x" parses but stops before the
  // end.
  if (ec != std::errc() || end != s.data() + s.size())
    return std::nullopt;
  return value;
}

} // namespace

RangeRequest parse_byte_range(std::optional<std::string_view> header, std::uint64_t size) {
  if (!header)
    return {};
  std::string_view spec = trim(*header);
  constexpr std::string_view kUnit = "bytes=";
  if (!spec.starts_with(kUnit))
    return {};
  spec = trim(spec.substr(kUnit.size()));
  if (spec.find(',') != std::string_view::npos)
    return {};
  const auto dash = spec.find('-');
  if (dash == std::string_view::npos)
    return {};
  const auto first_text = trim(spec.substr(0, dash));
  const auto last_text = trim(spec.substr(dash + 1));
  if (first_text.empty()) { // suffix: the last n bytes
    const auto n = number(last_text);
    if (!n)
      return {};
    if (*n == 0 || size == 0)
      return {RangeKind::Unsatisfiable, {}};
    // Of 1000 bytes, "-200" gives 800 to 999 and "-5000" gives 0 to 999.
    const std::uint64_t take = *n < size ? *n : size;
    return {RangeKind::Partial, {size - take, size - 1}};
  }
  const auto first = number(first_text);
  if (!first)
    return {};
  // Keeps `size - 1` from wrapping for an empty file, which the check against `size` below then
  // refuses.
  std::uint64_t last = size == 0 ? 0 : size - 1;
  if (!last_text.empty()) {
    const auto given = number(last_text);
    if (!given || *given < *first)
      return {};
    if (*given < last)
      last = *given;
  }
  if (*first >= size)
    return {RangeKind::Unsatisfiable, {}};
  return {RangeKind::Partial, {*first, last}};
}

} // namespace ozt::platform
