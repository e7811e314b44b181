#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/call.hpp"
#include "support/json.hpp"
#include "support/json_text.hpp"

namespace ozt::desktop {

class GtkShell;
struct ShellWindow;

// Adds the page side of the bridge (window.__ozt, top frame of app pages only) and the "ipc"
// message handler with reply to the window's content manager. Main thread.
void install_bridge(GtkShell &shell, ShellWindow &window);
// Gives the window's page the bridge script for its current label, in place of the one before:
// a page loaded from now on (a reload) learns the label with the bridge. Main thread.
void add_bridge_script(ShellWindow &window);

using support::write_json;
using support::write_json_string;

using base::kMaxReplyBytes;

// The JSON text of the reply envelope: {"ok":true,"value":…} or {"ok":false,"error":…}, and
// after the value, for a reply that carries list pages, "ahead":[{"path":…,"value":…},…]. An
// envelope longer than `limit` goes without its pages, and past that becomes the failure 0
// "too_large".
std::string envelope(const base::Reply &reply, std::size_t limit = kMaxReplyBytes);

// The parts of a page's message, read from its JSON text; what the message asks for.
struct BridgeMessage {
  enum class Kind { Command, ShellOp, Emit, Invalid } kind = Kind::Invalid;
  std::string name; // command, operation or event name
  Json args;        // command or operation arguments; the event's payload for Emit
  bool raw_bytes = false;
  bool with_ahead = false; // a command whose reply may carry a list's pages read ahead
  // Set when the message nests deeper than the page's values may: the failure to answer with
  // (an argument failure for a command), and nothing of the message is used.
  std::optional<std::string> refusal;
};
BridgeMessage parse_bridge_message(const std::string &text);

} // namespace ozt::desktop
