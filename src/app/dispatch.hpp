#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "app/services.hpp"
#include "base/call.hpp"
#include "base/shell.hpp"

namespace ozt::app {

// Picks the command by exact name among the 29 and answers the call through `call.reply`:
// immediate commands before this returns, task commands later from the task pool. The shell
// and what `services` names must outlive every task started.
// Returns false, leaving the call unanswered, for any other name; the shell then rejects it
// with `command_not_found`.
[[nodiscard]] bool dispatch_command(base::Shell &shell, const Services &services, base::Call call);

// Whether `name` is one of the 29 commands (matched by length, then byte for byte).
bool is_command(std::string_view name);

// How a command reads one argument (the failure texts are the reader's).
enum class ArgKind {
  Text,         // a string; the key must be present
  OptionalText, // absent or null means none, else a string
  Json,         // any JSON value, null included; the key must be present
  OptionalJson, // absent or null means none, else any JSON value
  Bytes,        // an array of integers from 0 to 255
};

// One argument of a command: its key in the call's object and how it is read.
struct ArgSpec {
  std::string_view key;
  ArgKind kind;
};

// One command as a page calls it: its name and its arguments in the order they are read.
struct CommandSpec {
  std::string_view name;
  std::span<const ArgSpec> args; // valid for the life of the program
};

// The 29 commands, in the order their names are compared.
std::vector<CommandSpec> command_table();

} // namespace ozt::app
