#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/app_error.hpp"
#include "support/json.hpp"

namespace ozt::base {

// A page of a list sent along with an answer: the path that asks for it and its JSON text.
struct HeldPage {
  std::string path;
  std::string json;
};

// The one answer of a command call: a result (ok) or a failure value (an AppError object or text).
struct Reply {
  bool ok = false;
  Json value;
  // The value's JSON text, for a command that holds it written already; stands in for `value`.
  std::optional<std::string> value_json;
  // The pages of the list after the value that were read already, in list order; sent only to a
  // call that asked for them.
  std::vector<HeldPage> ahead;
};
// Answers the call; must be called exactly once, from any thread.
using ReplyFn = std::function<void(Reply)>;

// The most JSON text one reply may carry to the page: well under the longest string the page's
// engine can hold (2^31 characters), past which it would abort the program.
inline constexpr std::size_t kMaxReplyBytes = std::size_t{1} << 29;

// A command call as the shell hands it to `dispatch_command`.
struct Call {
  std::string name;
  Json args = Json::object(); // camelCase keys
  bool raw_bytes = false;     // the call carried a bytes payload instead of a JSON object
  std::string window;         // the calling window's label
  ReplyFn reply;
  bool with_ahead = false; // the page takes a list's pages read ahead along with the answer
};

// Who called: the window a command acts on (print_window prints it).
struct Caller {
  std::string window;
};

// What command bodies answer: a JSON result or a failure the page reads.
using CommandResult = std::expected<Json, AppError>;
using TextResult = std::expected<Json, std::string>; // window and launcher commands

// Reads a call's arguments by key, with the failure texts the page sees.
class ArgReader {
public:
  ArgReader(const Call &call) : call_(call) {}

  [[nodiscard]] std::expected<std::string, std::string> text(const char *key) const;
  [[nodiscard]] std::expected<std::optional<std::string>, std::string>
  optional_text(const char *key) const;
  [[nodiscard]] std::expected<Json, std::string> value(const char *key) const;
  [[nodiscard]] std::expected<std::optional<Json>, std::string>
  optional_value(const char *key) const;
  [[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> bytes(const char *key) const;

private:
  // The member, or null when absent; `present` says which.
  const Json *find(const char *key) const;
  std::string failure(const char *key, const std::string &reason) const;
  std::string missing(const char *key) const;
  std::string bytes_payload(const char *key) const;

  const Call &call_;
};

// An argument failure: "invalid args `<key>` for command `<command>`: <reason>".
std::string arg_failure(std::string_view command, std::string_view key, std::string_view reason);

// The shell's answer to a call of no command: "Command <name> not found".
std::string command_not_found(std::string_view name);

// The JSON reader's description of a value that is not the type expected, e.g.
// "invalid type: integer `5`, expected a string".
std::string type_mismatch(const Json &value, const char *expected);

} // namespace ozt::base
