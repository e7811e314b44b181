/*
 * Reads version strings and update manifests into checked structures that can be compared.
 * parse_semver cuts the text at its separators and passes each piece through the small helpers at
 * the top, so a SemVer it returns holds only identifiers that compare_identifier can order.
 * parse_update_manifest uses it to refuse a manifest whose version could not be compared, then
 * narrows the document to one platform's package. Failures come back as values: nullopt for a
 * version, a sentence for a manifest.
 */
#include "update/manifest.hpp"

#include <charconv>

#include <nlohmann/json.hpp>

#include "support/bounded_json.hpp"

namespace ozt::update {

namespace {

bool is_numeric(std::string_view id) {
  return !id.empty() && id.find_first_not_of("0123456789") == std::string_view::npos;
}

bool is_identifier(std::string_view id) {
  return !id.empty() &&
         id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-") ==
             std::string_view::npos;
}

// Accepts what fits in 64 bits: "0" and "10" pass, while "", "01" and 18446744073709551616 give
// nullopt.
[[nodiscard]] std::optional<std::uint64_t> number(std::string_view text) {
  if (!is_numeric(text) || (text.size() > 1 && text[0] == '0'))
    return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// Empty pieces are kept, so "1..3" gives "1", "" and "3", and empty text gives one empty piece.
// The callers depend on this to refuse doubled or trailing separators. The pieces are views into
// `text`.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(sep);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos)
      return parts;
    text.remove_prefix(at + 1);
  }
}

// Compares numbers as text, so nothing is converted: "9" is below "10" by length, and "12" is
// below "15" because equal lengths order digit by digit. This holds only without leading zeros,
// which parse_semver ensures.
std::strong_ordering compare_identifier(const std::string &a, const std::string &b) {
  const bool a_num = is_numeric(a), b_num = is_numeric(b);
  if (a_num && b_num) {
    if (a.size() != b.size()) // no leading zeros: the longer number is the larger
      return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (a_num != b_num)
    return a_num ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

// The pointer refers into `object` and is valid only as long as that value lives; an absent key
// gives nullptr, but a JSON null gives a pointer to it.
const nlohmann::json *member(const nlohmann::json &object, const char *key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

} // namespace

std::strong_ordering SemVer::operator<=>(const SemVer &other) const {
  if (auto c = major <=> other.major; c != 0)
    return c;
  if (auto c = minor <=> other.minor; c != 0)
    return c;
  if (auto c = patch <=> other.patch; c != 0)
    return c;
  if (pre.empty() != other.pre.empty()) // a release sorts after its pre-releases
    return pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  for (std::size_t i = 0; i < pre.size() && i < other.pre.size(); ++i)
    if (auto c = compare_identifier(pre[i], other.pre[i]); c != 0)
      return c;
  // All shared identifiers are equal, so the longer list is the later version: 1.0.0-rc is below
  // 1.0.0-rc.1. Two releases have empty lists and end up equal here.
  return pre.size() <=> other.pre.size();
}

std::optional<SemVer> parse_semver(std::string_view text) {
  // The build part goes first because it may contain hyphens: in "1.2.3+a-b" a search for '-'
  // would otherwise find a pre-release that is not there. It is checked and then dropped.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    for (auto id : split(text.substr(plus + 1), '.'))
      if (!is_identifier(id))
        return std::nullopt;
    text = text.substr(0, plus);
  }
  SemVer version;
  // Only the first hyphen separates; later ones belong to identifiers, as in "1.2.3-rc-1", whose
  // single identifier is "rc-1".
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto id : split(text.substr(dash + 1), '.')) {
      if (!is_identifier(id) || (is_numeric(id) && !number(id)))
        return std::nullopt;
      version.pre.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  const auto core = split(text, '.');
  if (core.size() != 3)
    return std::nullopt;
  const auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
  if (!major || !minor || !patch)
    return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::expected<UpdateManifest, std::string> parse_update_manifest(std::string_view body,
                                                                 const std::string &platform) {
  const auto parsed = support::parse_bounded_json(body);
  // A body that fails to parse becomes a JSON null, so the object test below reports both cases.
  const nlohmann::json json = parsed ? std::move(*parsed) : nlohmann::json();
  if (!json.is_object())
    return std::unexpected(std::string("the update manifest is not a JSON object"));
  UpdateManifest manifest;
  const auto *version = member(json, "version");
  if (!version || !version->is_string())
    return std::unexpected(std::string("the update manifest has no version"));
  manifest.version = version->get<std::string>();
  const auto semver = parse_semver(manifest.version);
  if (!semver)
    return std::unexpected("the update manifest's version `" + manifest.version +
                           "` is not a semantic version");
  manifest.semver = *semver;
  // An absent or null value leaves the field empty; any other type than text fails the whole
  // manifest.
  for (auto [key, field] : {std::pair{"notes", &manifest.notes}, {"date", &manifest.date}}) {
    const auto *value = member(json, key);
    if (value && value->is_string())
      *field = value->get<std::string>();
    else if (value && !value->is_null())
      return std::unexpected(std::string("the update manifest's ") + key + " is not a text");
  }
  const auto *platforms = member(json, "platforms");
  if (!platforms || !platforms->is_object())
    return std::unexpected(std::string("the update manifest has no platforms"));
  const auto *entry = member(*platforms, platform.c_str());
  if (!entry || !entry->is_object())
    return std::unexpected("the update manifest has no package for " + platform);
  const auto *url = member(*entry, "url");
  const auto *signature = member(*entry, "signature");
  if (!url || !url->is_string() || !signature || !signature->is_string())
    return std::unexpected("the update manifest's entry for " + platform +
                           " needs a url and a signature");
  manifest.url = url->get<std::string>();
  manifest.signature = signature->get<std::string>();
  return manifest;
}

// The result has to equal a key under the manifest's "platforms", since parse_update_manifest
// looks it up exactly.
std::string update_platform() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux-unknown";
#endif
}

} // namespace ozt::update
