#include "server/origin.hpp"

#include <arpa/inet.h>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <idn2.h>

#include "server/text.hpp"
#include "support/utf8.hpp"

namespace ozt::server {
namespace {

[[nodiscard]] AppError invalid() {
  return AppError::make(0, "bad_server", "That server address isn't valid.");
}
[[nodiscard]] AppError not_https() {
  return AppError::make(0, "bad_server", "The server must use https.");
}

// Plain ASCII tests, which unlike the <cctype> ones do not depend on the locale or misbehave on a
// negative char.
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string_view text) {
  std::string out(text);
  for (auto &c : out)
    c = lower(c);
  return out;
}

// Gives -1 for a character that is no hex digit; callers test for that before using the value.
int hex_value(char c) {
  if (is_digit(c))
    return c - '0';
  c = lower(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// An escape that is cut short or not hex stays as written: "a%2" keeps its '%', which
// forbidden_in_domain then refuses.
std::string percent_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// One part of an IPv4 address in decimal, octal (leading 0) or hex (0x); nullopt when invalid.
// Values past 32 bits are held at 2^32 so the range checks still refuse them.
[[nodiscard]] std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  if (part.empty())
    return std::nullopt;
  unsigned radix = 10;
  // "010" is 8, and "08" is refused because 8 is no octal digit. A bare "0x" leaves no digits and
  // counts as 0.
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    part.remove_prefix(2);
    radix = 16;
  } else if (part.size() >= 2 && part[0] == '0') {
    part.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (const char c : part) {
    const int digit = hex_value(c);
    if (digit < 0 || static_cast<unsigned>(digit) >= radix)
      return std::nullopt;
    // The cap also bounds the product: at most 2^32 * 16 + 15, far inside 64 bits however many
    // digits follow.
    value = std::min<std::uint64_t>(value * radix + static_cast<unsigned>(digit), 1ull << 32);
  }
  return value;
}

// There is at least one part, so callers may use back(). One trailing dot is dropped: "1.2.3.4."
// gives four parts, but "a.." still ends in an empty one. The views point into `host`, which must
// outlive them.
std::vector<std::string_view> split_dots(std::string_view host) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t dot; (dot = host.find('.', start)) != std::string_view::npos; start = dot + 1)
    parts.push_back(host.substr(start, dot - start));
  parts.push_back(host.substr(start));
  if (parts.size() > 1 && parts.back().empty())
    parts.pop_back();
  return parts;
}

// Decides whether a host has to be an IPv4 address. A last part of plain digits counts even when
// ipv4_number refuses it, so "example.09" fails in parse_ipv4 instead of passing as a name.
bool ends_in_number(std::string_view host) {
  const auto last = split_dots(host).back();
  if (last.empty())
    return false;
  bool digits = true;
  for (const char c : last)
    digits = digits && is_digit(c);
  return digits || ipv4_number(last).has_value();
}

[[nodiscard]] std::optional<std::string> parse_ipv4(std::string_view host) {
  const auto parts = split_dots(host);
  if (parts.size() > 4)
    return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (const auto part : parts) {
    const auto n = ipv4_number(part);
    if (!n)
      return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255)
      return std::nullopt;
  // The last number fills the bytes the earlier ones leave, so its bound is 256^(5 - count): 2^24
  // for "127.1", 2^32 for a lone number.
  if (numbers.back() >= (1ull << (8 * (5 - numbers.size()))))
    return std::nullopt;
  // "127.1" becomes 1 + (127 << 24), written out as 127.0.0.1.
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    address += numbers[i] << (8 * (3 - i));
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
         std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

// "[...]" as the URL standard writes it: lower-case hex, the first longest run of two or more
// zero pieces compressed.
[[nodiscard]] std::optional<std::string> parse_ipv6(std::string_view inside) {
  std::array<unsigned char, 16> bytes{};
  if (::inet_pton(AF_INET6, std::string(inside).c_str(), bytes.data()) != 1)
    return std::nullopt;
  std::array<unsigned, 8> pieces{};
  for (std::size_t i = 0; i < 8; ++i)
    pieces[i] = bytes[2 * i] << 8 | bytes[2 * i + 1];
  // 8 matches no index, so nothing is compressed unless a run is longer than 1. The strict
  // comparison keeps the earlier of equal runs: 2001:db8:0:0:1:0:0:1 becomes 2001:db8::1:0:0:1.
  std::size_t best = 8, best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    std::size_t j = i;
    while (j < 8 && pieces[j] == 0)
      ++j;
    if (j - i > best_length) {
      best = i;
      best_length = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "[";
  for (std::size_t i = 0; i < 8; ++i) {
    if (i == best) {
      // A piece before the run has already written its own ':', so one more completes the pair; at
      // the start both are needed.
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    std::string piece;
    // The empty test makes the loop run once for zero, which gives "0".
    for (unsigned v = pieces[i]; v || piece.empty(); v >>= 4)
      piece.insert(piece.begin(), kHex[v & 15]);
    out += piece;
    if (i != 7)
      out += ':';
  }
  return out + "]";
}

// The ASCII form of an internationalised name (UTS 46 non-transitional processing, as browsers).
[[nodiscard]] std::optional<std::string> to_punycode(const std::string &host) {
  char *ascii = nullptr;
  if (idn2_lookup_u8(reinterpret_cast<const std::uint8_t *>(host.c_str()),
                     reinterpret_cast<std::uint8_t **>(&ascii),
                     IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL) != IDN2_OK)
    return std::nullopt;
  // The library allocated the result, so it is copied before idn2_free releases it.
  std::string out = lower(ascii);
  idn2_free(ascii);
  return out;
}

// Applied to the decoded name, so "a%2Fb" is refused for its '/'.
bool forbidden_in_domain(unsigned char c) {
  static constexpr std::string_view kForbidden = " #%/:<>?@[\\]^|";
  return c <= 0x1F || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

[[nodiscard]] std::optional<std::string> parse_host(std::string_view text) {
  if (text.empty())
    return std::nullopt;
  if (text.front() == '[') {
    // A lone "[" fails here too, so the size minus 2 below cannot wrap around.
    if (text.back() != ']')
      return std::nullopt;
    return parse_ipv6(text.substr(1, text.size() - 2));
  }
  std::string domain = percent_decode(text);
  if (!support::is_valid_utf8(domain))
    return std::nullopt;
  bool ascii = true;
  for (const unsigned char c : domain)
    ascii = ascii && c < 0x80;
  // Escapes may have produced these bytes, so the decoded text is what counts. An ASCII name skips
  // the conversion and is just lower-cased.
  if (!ascii) {
    auto converted = to_punycode(domain);
    if (!converted)
      return std::nullopt;
    domain = std::move(*converted);
  }
  domain = lower(domain);
  if (domain.empty())
    return std::nullopt;
  for (const unsigned char c : domain)
    if (forbidden_in_domain(c))
      return std::nullopt;
  if (ends_in_number(domain))
    return parse_ipv4(domain);
  return domain;
}

struct Authority {
  std::string host;
  std::optional<unsigned> port;
};

// The authority of a special-scheme URL: what follows the scheme's slashes (any number of "/"
// or "\"), up to the path, query or fragment.
[[nodiscard]] std::optional<Authority> parse_authority(std::string_view rest) {
  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\'))
    rest.remove_prefix(1);
  auto authority = rest.substr(0, rest.find_first_of("/\\?#"));
  // The last '@' ends the credentials, so an earlier one inside a password does not shift the
  // host.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  std::string_view host = authority, port;
  const bool bracketed = !authority.empty() && authority.front() == '[';
  const auto close = bracketed ? authority.find(']') : std::string_view::npos;
  // Colons inside brackets belong to the address, so the search starts at ']': "[::1]:8443" splits
  // into "[::1]" and "8443".
  const auto colon = authority.find(':', close == std::string_view::npos ? 0 : close);
  if (colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  Authority out;
  // "host:" with nothing after the colon counts as naming no port.
  if (!port.empty()) {
    unsigned long value = 0;
    for (const char c : port) {
      if (!is_digit(c))
        return std::nullopt;
      value = value * 10 + static_cast<unsigned>(c - '0');
      // Checked after each digit, so a long run of digits is refused before the value can
      // overflow.
      if (value > 65535)
        return std::nullopt;
    }
    out.port = static_cast<unsigned>(value);
  }
  auto parsed = parse_host(host);
  if (!parsed)
    return std::nullopt;
  out.host = std::move(*parsed);
  return out;
}

} // namespace

std::expected<std::string, AppError> server_origin(std::string_view address) {
  std::string_view trimmed = trim_space(address);
  // The URL parser's own steps: C0 controls and spaces off the ends, tabs and newlines out.
  while (!trimmed.empty() && static_cast<unsigned char>(trimmed.front()) <= 0x20)
    trimmed.remove_prefix(1);
  while (!trimmed.empty() && static_cast<unsigned char>(trimmed.back()) <= 0x20)
    trimmed.remove_suffix(1);
  std::string text;
  for (const char c : trimmed)
    if (c != '\t' && c != '\n' && c != '\r')
      text += c;

  std::size_t end = 0;
  if (text.empty() || !is_alpha(text[0]))
    return std::unexpected(invalid());
  // "localhost:8080" reads as the scheme "localhost" and ends in the https error, while
  // "example.com" has no colon and is invalid.
  while (end < text.size() && (is_alpha(text[end]) || is_digit(text[end]) || text[end] == '+' ||
                               text[end] == '-' || text[end] == '.'))
    ++end;
  if (end == text.size() || text[end] != ':')
    return std::unexpected(invalid()); // no scheme: a relative address, which cannot stand alone
  const std::string scheme = lower(std::string_view(text).substr(0, end));
  const std::string_view rest = std::string_view(text).substr(end + 1);

  if (scheme != "http" && scheme != "https") {
    // Other special schemes need a valid host to parse at all; the rest always parse.
    if ((scheme == "ftp" || scheme == "ws" || scheme == "wss") && !parse_authority(rest))
      return std::unexpected(invalid());
    return std::unexpected(not_https());
  }
  const auto authority = parse_authority(rest);
  if (!authority)
    return std::unexpected(invalid());
  if (scheme == "http" && authority->host != "localhost" && authority->host != "127.0.0.1")
    return std::unexpected(not_https());
  const unsigned default_port = scheme == "https" ? 443 : 80;
  std::string origin = scheme + "://" + authority->host;
  if (authority->port && *authority->port != default_port)
    origin += ":" + std::to_string(*authority->port);
  return origin;
}

} // namespace ozt::server
