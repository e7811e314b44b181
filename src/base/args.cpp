/*
 * Reads the arguments of a command call and words the failures when they do not fit. The readers
 * follow one order: refuse a bytes payload, look the key up, settle what absence means, then check
 * the type where one is asked for. The required readers fail on a missing key, while the optional
 * ones take a missing key and a JSON null alike as no value. Failures come back as texts that name
 * the key and the command.
 */
#include "base/call.hpp"

#include <sstream>

namespace ozt::base {
namespace {

// How the JSON reader names a value it did not expect.
std::string describe(const Json &value) {
  switch (value.type()) {
  case Json::value_t::null:
    return "null";
  case Json::value_t::boolean:
    return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
  case Json::value_t::number_integer:
  case Json::value_t::number_unsigned:
    return "integer `" + value.dump() + "`";
  case Json::value_t::number_float: {
    std::string number = value.dump();
    // Keeps a float recognisable as one: digits without a point or exponent, such as 5, become
    // 5.0.
    if (number.find_first_of(".eE") == std::string::npos)
      number += ".0";
    return "floating point `" + number + "`";
  }
  case Json::value_t::string:
    return "string " + value.dump();
  case Json::value_t::array:
  case Json::value_t::binary:
    return "sequence";
  case Json::value_t::object:
  case Json::value_t::discarded:
    break;
  }
  return "map";
}

} // namespace

std::string type_mismatch(const Json &value, const char *expected) {
  return "invalid type: " + describe(value) + ", expected " + expected;
}

const Json *ArgReader::find(const char *key) const {
  // Arguments that are not an object hold no keys, so a required reader then reports the key as
  // missing.
  if (!call_.args.is_object())
    return nullptr;
  const auto it = call_.args.find(key);
  // Points into the call's own arguments, so it holds only while the Call lives unchanged.
  return it == call_.args.end() ? nullptr : &*it;
}

std::string arg_failure(std::string_view command, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(reason);
}

std::string ArgReader::failure(const char *key, const std::string &reason) const {
  return arg_failure(call_.name, key, reason);
}

std::string ArgReader::missing(const char *key) const {
  // For key "title" of open_case: "invalid args `title` for command `open_case`: command open_case
  // missing required key title".
  return failure(key, "command " + call_.name + " missing required key " + key);
}

std::string ArgReader::bytes_payload(const char *key) const {
  return failure(key, "command " + call_.name + " expected a value for key " + key +
                          " but the IPC call used a bytes payload");
}

std::expected<std::string, std::string> ArgReader::text(const char *key) const {
  if (call_.raw_bytes)
    return std::unexpected(bytes_payload(key));
  const Json *v = find(key);
  if (!v)
    return std::unexpected(missing(key));
  if (!v->is_string())
    return std::unexpected(failure(key, type_mismatch(*v, "a string")));
  return v->get<std::string>();
}

std::expected<std::optional<std::string>, std::string>
ArgReader::optional_text(const char *key) const {
  if (call_.raw_bytes)
    return std::unexpected(bytes_payload(key));
  const Json *v = find(key);
  if (!v || v->is_null())
    return std::optional<std::string>{};
  if (!v->is_string())
    return std::unexpected(failure(key, type_mismatch(*v, "a string")));
  return std::optional<std::string>{v->get<std::string>()};
}

std::expected<Json, std::string> ArgReader::value(const char *key) const {
  if (call_.raw_bytes)
    return std::unexpected(bytes_payload(key));
  const Json *v = find(key);
  // A JSON null is a value here and is returned; only an absent key fails.
  if (!v)
    return std::unexpected(missing(key));
  return *v;
}

std::expected<std::optional<Json>, std::string> ArgReader::optional_value(const char *key) const {
  if (call_.raw_bytes)
    return std::unexpected(bytes_payload(key));
  const Json *v = find(key);
  if (!v || v->is_null())
    return std::optional<Json>{};
  return std::optional<Json>{*v};
}

std::expected<std::vector<std::uint8_t>, std::string> ArgReader::bytes(const char *key) const {
  if (call_.raw_bytes)
    return std::unexpected(bytes_payload(key));
  const Json *v = find(key);
  if (!v)
    return std::unexpected(missing(key));
  if (!v->is_array())
    return std::unexpected(failure(key, type_mismatch(*v, "a sequence")));
  std::vector<std::uint8_t> out;
  out.reserve(v->size());
  for (const auto &item : *v) {
    if (item.is_number_unsigned() || item.is_number_integer()) {
      // Unsigned and signed numbers are read apart because a number above the signed 64-bit range
      // would turn negative if read as int64. 0 to 255 pass; 256 and -1 are refused.
      const bool fits = item.is_number_unsigned()
                            ? item.get<std::uint64_t>() <= 255
                            : item.get<std::int64_t>() >= 0 && item.get<std::int64_t>() <= 255;
      if (!fits)
        return std::unexpected(
            failure(key, "invalid value: integer `" + item.dump() + "`, expected u8"));
      out.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
      continue;
    }
    // A float fails here even when whole: 5.0 gives "invalid type: floating point `5.0`, expected
    // u8".
    return std::unexpected(failure(key, type_mismatch(item, "u8")));
  }
  return out;
}

std::string command_not_found(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

} // namespace ozt::base
