#pragma once

#include <chrono>
#include <string>

#include "base/call.hpp"
#include "base/shell.hpp"
#include "transfer/link.hpp"

namespace ozt::transfer {

using base::CommandResult;
using base::Shell;

// A streamed answer may take this long in all, connection included.
inline constexpr std::chrono::milliseconds kStreamLimit = std::chrono::seconds(600);

// Emits "stream" {id, event, data} to every window; a failure to emit is ignored. Any thread.
void emit_stream(Shell &shell, const std::string &id, const std::string &event, const Json &data);

// POSTs `body` to `path` and relays each block of the event stream as a "stream" event as soon
// as it is complete, then "end". A refused answer gives one "error" event and its AppError; a
// broken stream gives "network" and no "end". Answers null. Runs on a task thread; blocks.
[[nodiscard]] CommandResult relay_stream(Shell &shell, Link &link, const std::string &id,
                                         const std::string &path, const Json &body,
                                         std::chrono::milliseconds limit = kStreamLimit);

} // namespace ozt::transfer
