#include "desktop/bridge.hpp"

#include <atomic>
#include <memory>

#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include "base/call.hpp"
#include "desktop/gtk_shell.hpp"
#include "desktop/schemes.hpp"
#include "desktop/shell_ops.hpp"
#include "server/default_server.hpp"
#include "support/bounded_json.hpp"

#include "bridge_script.inc"

namespace ozt::desktop {
namespace {

// Messages up to this long are read on the main thread, within a millisecond or so; longer
// ones (a large request body) are read on a thread of their own.
constexpr std::size_t kMainThreadMessageBytes = 64u << 10;

// A page's reply channel until it is answered. Copies of the reply function share it; if the
// last copy goes unanswered the page still gets an answer instead of a promise that never ends.
class PendingReply {
  using Keep = std::shared_ptr<std::string>;

public:
  PendingReply(GtkShell &shell, WebKitScriptMessageReply *reply, JSCContext *js)
      : shell_(shell), reply_(webkit_script_message_reply_ref(reply)),
        js_(JSC_CONTEXT(g_object_ref(js))) {}
  PendingReply(const PendingReply &) = delete;
  PendingReply &operator=(const PendingReply &) = delete;
  ~PendingReply() {
    if (!answered_.exchange(true))
      deliver(envelope(base::Reply{false, Json("The call was dropped without an answer.")}));
  }

  // Any thread; only the first answer counts.
  void answer(const base::Reply &reply) {
    if (answered_.exchange(true))
      return;
    deliver(envelope(reply)); // the envelope is built on the answering thread
  }

private:
  void deliver(std::string text) {
    // The text is lent to JavaScriptCore as bytes: no scan for its end and no copy on the main
    // thread, which a list's pages make worth a few milliseconds per MB.
    auto held = std::make_shared<std::string>(std::move(text));
    auto send = [reply = reply_, js = js_, held] {
      GBytes *bytes = g_bytes_new_with_free_func(
          held->data(), held->size(), [](gpointer keep) { delete static_cast<Keep *>(keep); },
          new Keep(held));
      JSCValue *value = jsc_value_new_string_from_bytes(js, bytes);
      g_bytes_unref(bytes);
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
      webkit_script_message_reply_unref(reply);
      g_object_unref(js);
    };
    if (shell_.on_main_thread())
      send();
    else
      shell_.run_on_main(std::move(send));
  }

  GtkShell &shell_;
  WebKitScriptMessageReply *reply_;
  JSCContext *js_;
  std::atomic<bool> answered_{false};
};

gboolean on_message(WebKitUserContentManager *, JSCValue *value, WebKitScriptMessageReply *reply,
                    ShellWindow *window) {
  GtkShell *shell = window->shell;
  auto pending = std::make_shared<PendingReply>(*shell, reply, jsc_value_get_context(value));
  base::ReplyFn answer = [pending](base::Reply r) { pending->answer(r); };
  if (!jsc_value_is_string(value)) {
    answer(base::Reply{false, Json("invalid bridge message")});
    return TRUE;
  }
  GText text(jsc_value_to_string(value));
  shell->handle_message(*window, std::string(text.get()), std::move(answer));
  return TRUE;
}

} // namespace

std::string envelope(const base::Reply &reply, std::size_t limit) {
  std::string text = reply.ok ? "{\"ok\":true,\"value\":" : "{\"ok\":false,\"error\":";
  if (reply.value_json)
    text += *reply.value_json;
  else
    write_json(text, reply.value);
  if (reply.ok && !reply.ahead.empty()) {
    text += ",\"ahead\":[";
    for (std::size_t i = 0; i < reply.ahead.size(); ++i) {
      text += i == 0 ? "{\"path\":" : ",{\"path\":";
      write_json_string(text, reply.ahead[i].path);
      text += ",\"value\":";
      text += reply.ahead[i].json;
      text += '}';
    }
    text += ']';
  }
  text += '}';
  if (text.size() <= limit)
    return text;
  std::string().swap(text);
  if (!reply.ahead.empty()) // the pages are a help, not the answer: the page asks for them again
    return envelope(base::Reply{reply.ok, reply.value, reply.value_json}, limit);
  return envelope(base::Reply{false, base::answer_too_large().to_json()}, SIZE_MAX);
}

namespace {

// The message's own members (names, flags) without any of its arrays or objects, for naming
// a message that nests too deep; the reader discards the rest without building it.
nlohmann::json top_members(const std::string &text) {
  const auto flat = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json &) {
    return depth == 0 || (event != nlohmann::json::parse_event_t::object_start &&
                          event != nlohmann::json::parse_event_t::array_start);
  };
  return nlohmann::json::parse(text, flat, false);
}

} // namespace

BridgeMessage parse_bridge_message(const std::string &text) {
  // Parsed into sorted objects: free-form JSON the native side passes on keeps its keys in
  // ascending order. The page's values get the whole depth; the envelope's two levels are ours.
  auto read = support::parse_bounded_json(text, support::kMaxJsonDepth + 2);
  BridgeMessage message;
  if (!read && !read.error().too_deep)
    return message;
  const nlohmann::json parsed = read ? std::move(*read) : top_members(text);
  if (!parsed.is_object())
    return message;
  const auto name_of = [&](const char *key) -> const nlohmann::json * {
    const auto it = parsed.find(key);
    return it != parsed.end() && it->is_string() ? &*it : nullptr;
  };
  const auto member = [&](const char *key, Json fallback) -> Json {
    const auto it = parsed.find(key);
    return it == parsed.end() ? fallback : Json(*it);
  };
  if (const auto *cmd = name_of("cmd")) {
    message.kind = BridgeMessage::Kind::Command;
    message.name = cmd->get<std::string>();
    const auto bytes = parsed.find("bytes");
    message.raw_bytes = bytes != parsed.end() && bytes->is_boolean() && bytes->get<bool>();
    message.args = message.raw_bytes ? Json::object() : member("args", Json::object());
    const auto ahead = parsed.find("ahead");
    message.with_ahead = ahead != parsed.end() && ahead->is_boolean() && ahead->get<bool>();
  } else if (const auto *op = name_of("shell")) {
    message.kind = BridgeMessage::Kind::ShellOp;
    message.name = op->get<std::string>();
    message.args = member("args", Json::object());
    if (message.args.is_null())
      message.args = Json::object();
  } else if (const auto *event = name_of("emit")) {
    message.kind = BridgeMessage::Kind::Emit;
    message.name = event->get<std::string>();
    message.args = member("payload", nullptr);
  }
  if (!read) {
    const auto &keys = read.error().keys;
    const std::string reason =
        "nesting deeper than " + std::to_string(support::kMaxJsonDepth) + " levels";
    message.args = Json::object();
    if (message.kind == BridgeMessage::Kind::Command)
      message.refusal = base::arg_failure(
          message.name, keys.size() >= 2 && keys[0] == "args" ? keys[1] : "args", reason);
    else
      message.refusal = "the message is " + reason;
  }
  return message;
}

void add_bridge_script(ShellWindow &window) {
  WebKitUserContentManager *content = window.content.get();
  webkit_user_content_manager_remove_all_scripts(content);
  const auto json_text = [](const std::string &text) {
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
  };
  const std::string source = "(" + std::string(kBridgeScript) + ")(" + json_text(window.label) +
                             ", " + json_text(server::default_server()) + ");";
  const std::string app_pages = std::string(kAppOrigin) + "/*";
  const char *allow[] = {app_pages.c_str(), nullptr};
  WebKitUserScript *script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

void install_bridge(GtkShell &shell, ShellWindow &window) {
  WebKitUserContentManager *content = window.content.get();
  add_bridge_script(window);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "ipc", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::ipc", G_CALLBACK(on_message),
                   &window);
  window.shell = &shell;
}

void GtkShell::handle_message(ShellWindow &window, std::string text, base::ReplyFn reply) {
  // A spare has no label yet, so nothing it could ask would be asked in a window's name.
  if (window.spare) {
    reply(op_failure("this window is not open yet"));
    return;
  }
  note_activity();
  if (reading_ == 0 && text.size() <= kMainThreadMessageBytes) {
    handle_parsed(window, parse_bridge_message(text), std::move(reply));
    return;
  }
  ++reading_;
  auto read = [this, serial = window.serial, text = std::move(text), reply]() mutable {
    auto message = std::make_shared<BridgeMessage>();
    try {
      *message = parse_bridge_message(text);
    } catch (const std::exception &) { // no memory for it: answered as an invalid message
    }
    std::string().swap(text);
    run_on_main([this, serial, message, reply = std::move(reply)] {
      --reading_;
      for (const auto &w : windows_) {
        if (w->serial == serial) {
          handle_parsed(*w, std::move(*message), reply);
          return;
        }
      }
      // The window has gone: the dropped reply answers for itself.
    });
  };
  if (const auto started = reader_.submit(std::move(read)); !started) {
    --reading_;
    reply(op_failure("the message could not be read: " + started.error()));
  }
}

void GtkShell::handle_parsed(ShellWindow &window, BridgeMessage message, base::ReplyFn reply) {
  if (message.refusal && message.kind == BridgeMessage::Kind::Command) {
    reply(base::Reply{false, Json(*message.refusal)});
    return;
  }
  if (message.refusal && message.kind != BridgeMessage::Kind::Invalid) {
    reply(op_failure(*message.refusal));
    return;
  }
  switch (message.kind) {
  case BridgeMessage::Kind::Command: {
    base::Call call{message.name, std::move(message.args), message.raw_bytes, window.label,
                    reply,        message.with_ahead};
    if (!handlers_.command || !handlers_.command(*this, std::move(call)))
      reply(base::Reply{false, Json(base::command_not_found(message.name))});
    return;
  }
  case BridgeMessage::Kind::ShellOp: {
    if (!context_.capability.allows(window.label, message.name)) {
      reply(op_failure("shell operation `" + message.name + "` is not allowed in window `" +
                       window.label + "`"));
      return;
    }
    const ShellOp *op = find_shell_op(message.name);
    if (!op) {
      reply(op_failure("shell operation `" + message.name + "` is not available"));
      return;
    }
    try {
      (*op)(ShellOpCall{*this, window, window.label, std::move(message.args), reply});
    } catch (const std::exception &e) {
      reply(op_failure(std::string("shell operation failed: ") + e.what()));
    }
    return;
  }
  case BridgeMessage::Kind::Emit:
    if (!context_.capability.allows(window.label, "event.emit")) {
      reply(op_failure("emitting events is not allowed in window `" + window.label + "`"));
      return;
    }
    emit_all(message.name, message.args);
    reply(op_value(nullptr));
    return;
  case BridgeMessage::Kind::Invalid:
    break;
  }
  reply(op_failure("invalid bridge message"));
}

} // namespace ozt::desktop
