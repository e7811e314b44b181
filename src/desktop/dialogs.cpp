// The dialog operations: open (files or a folder), save, message and ask. What the user picks
// is admitted to the file scope: a folder with everything below it, a file alone.
#include <filesystem>
#include <map>
#include <utility>

#include "desktop/gtk_shell.hpp"
#include "desktop/menu.hpp"
#include "desktop/shell_ops.hpp"

namespace ozt::desktop {
namespace {

namespace fs = std::filesystem;

bool flag(const Json &args, const char *key) {
  const auto it = args.find(key);
  return it != args.end() && it->is_boolean() && it->get<bool>();
}

[[nodiscard]] std::optional<std::string> text(const Json &args, const char *key) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_string())
    return std::nullopt;
  return it->get<std::string>();
}

// "pdf" -> "*.[pP][dD][fF]": extension filters ignore case, as users expect.
std::string any_case_pattern(const std::string &extension) {
  std::string pattern = "*.";
  for (const unsigned char c : extension) {
    if (std::isalpha(c)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(c));
      pattern += static_cast<char>(std::toupper(c));
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      pattern += '[';
      pattern += static_cast<char>(c);
      pattern += ']';
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

void add_filters(GtkFileChooser *chooser, const Json &args) {
  const auto it = args.find("filters");
  if (it == args.end() || !it->is_array())
    return;
  for (const auto &entry : *it) {
    if (!entry.is_object())
      continue;
    GtkFileFilter *filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text(entry, "name").value_or("").c_str());
    if (const auto ext = entry.find("extensions"); ext != entry.end() && ext->is_array()) {
      for (const auto &e : *ext) {
        if (e.is_string())
          gtk_file_filter_add_pattern(filter, any_case_pattern(e.get<std::string>()).c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, filter); // takes the floating reference
  }
}

void apply_default_path(GtkFileChooser *chooser, const std::optional<std::string> &default_path,
                        bool saving) {
  if (!default_path || default_path->empty())
    return;
  const fs::path path = *default_path;
  std::error_code ec;
  if (path.is_absolute() && fs::is_directory(path, ec)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  if (path.has_parent_path() && fs::is_directory(path.parent_path(), ec))
    gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
  if (saving)
    gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
  else if (path.is_absolute() && fs::exists(path, ec))
    gtk_file_chooser_set_filename(chooser, path.c_str());
}

// A file dialog's reply, settled once: by the user's answer, or as cancelled when the window
// it belongs to goes away first (a native dialog then answers nothing of its own).
struct PendingChoice {
  GtkShell &shell;
  base::ReplyFn reply;
  bool directory;
  bool multiple;
  GtkFileChooserNative *native = nullptr; // ours until settled
  GtkWindow *parent = nullptr;
  gulong parent_gone = 0; // the parent's "destroy" handler, while connected

  void settle(Json result) {
    if (parent_gone)
      g_signal_handler_disconnect(parent, parent_gone);
    g_signal_handlers_disconnect_by_data(native, this);
    reply(op_value(std::move(result)));
    g_object_unref(native);
    delete this;
  }
};

void on_chosen(GtkNativeDialog *dialog, gint response, PendingChoice *pending) {
  Json result = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    std::vector<std::string> paths;
    GSList *names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList *n = names; n; n = n->next) {
      paths.emplace_back(static_cast<char *>(n->data));
      g_free(n->data);
    }
    g_slist_free(names);
    for (const auto &path : paths) {
      if (pending->directory)
        pending->shell.scope().allow_directory(path, true);
      else
        pending->shell.scope().allow_file(path);
    }
    if (pending->multiple)
      result = paths;
    else if (!paths.empty())
      result = paths.front();
  }
  pending->settle(std::move(result));
}

void on_choice_parent_gone(GtkWidget *, PendingChoice *pending) {
  pending->parent_gone = 0; // the window disconnects its own handlers as it goes
  gtk_native_dialog_hide(GTK_NATIVE_DIALOG(pending->native));
  pending->settle(nullptr);
}

void choose(ShellOpCall &call, GtkFileChooserAction action, bool multiple, const char *accept,
            const char *fallback_title) {
  const auto title = text(call.args, "title").value_or(fallback_title);
  // The page names the button for what the pick is for; its first letter becomes its key.
  const auto named = text(call.args, "acceptLabel");
  const std::string accept_label =
      named && !named->empty() ? with_mnemonics({*named}).front() : accept;
  GtkFileChooserNative *native = gtk_file_chooser_native_new(
      title.c_str(), call.caller.window, action, accept_label.c_str(), "_Cancel");
  auto *chooser = GTK_FILE_CHOOSER(native);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  const bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  if (saving)
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  apply_default_path(chooser, text(call.args, "defaultPath"), saving);
  add_filters(chooser, call.args);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  auto *pending =
      new PendingChoice{call.shell, call.reply, action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                        multiple,   native,     call.caller.window};
  g_signal_connect(native, "response", G_CALLBACK(on_chosen), pending);
  if (pending->parent)
    pending->parent_gone =
        g_signal_connect(pending->parent, "destroy", G_CALLBACK(on_choice_parent_gone), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

// A message dialog's reply, settled once: by a button, or as cancelled when the dialog is
// destroyed without one (with the window it belongs to, say).
struct PendingMessage {
  base::ReplyFn reply;
  bool asks;
  bool settled = false;

  void settle(bool ok) {
    if (settled)
      return;
    settled = true;
    reply(op_value(asks ? Json(ok) : Json(nullptr)));
  }
};

// Questions the page named with an `id`, by their window's label and that id, so the page can
// change or answer one while it is up (a count that changed, work that has finished). Main thread.
using NamedKey = std::pair<std::string, std::string>;
std::map<NamedKey, GtkWidget *> &named_questions() {
  static std::map<NamedKey, GtkWidget *> questions;
  return questions;
}

GtkWidget *named_question(const ShellOpCall &call) {
  const auto id = text(call.args, "id");
  if (!id)
    return nullptr;
  const auto found = named_questions().find({call.window, *id});
  return found == named_questions().end() ? nullptr : found->second;
}

void on_answered(GtkDialog *dialog, gint response, PendingMessage *pending) {
  pending->settle(response == GTK_RESPONSE_OK);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void message(ShellOpCall &call, bool asks) {
  const auto body = text(call.args, "message");
  if (!body) {
    call.reply(op_failure("the dialog needs a message text"));
    return;
  }
  const auto kind = text(call.args, "kind").value_or("info");
  const GtkMessageType type = kind == "warning" ? GTK_MESSAGE_WARNING
                              : kind == "error" ? GTK_MESSAGE_ERROR
                              : asks            ? GTK_MESSAGE_QUESTION
                                                : GTK_MESSAGE_INFO;
  GtkWidget *dialog = gtk_message_dialog_new(call.caller.window, GTK_DIALOG_MODAL, type,
                                             GTK_BUTTONS_NONE, "%s", body->c_str());
  gtk_window_set_title(
      GTK_WINDOW(dialog),
      text(call.args, "title").value_or(call.shell.context().package.name).c_str());
  if (asks)
    gtk_dialog_add_button(GTK_DIALOG(dialog),
                          text(call.args, "cancelLabel").value_or("Cancel").c_str(),
                          GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(dialog), text(call.args, "okLabel").value_or("OK").c_str(),
                        GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  auto *pending = new PendingMessage{call.reply, asks};
  g_signal_connect(dialog, "response", G_CALLBACK(on_answered), pending);
  if (const auto id = text(call.args, "id"); asks && id) {
    // A newer question of the same name replaces the older one, which answers as cancelled.
    const NamedKey key{call.window, *id};
    if (const auto old = named_questions().find(key); old != named_questions().end())
      gtk_widget_destroy(old->second);
    named_questions()[key] = dialog;
    g_signal_connect_data(
        dialog, "destroy", G_CALLBACK(+[](GtkWidget *gone, NamedKey *named) {
          const auto at = named_questions().find(*named);
          if (at != named_questions().end() && at->second == gone)
            named_questions().erase(at);
        }),
        new NamedKey(key), +[](gpointer data, GClosure *) { delete static_cast<NamedKey *>(data); },
        GConnectFlags{});
  }
  // Runs for every way the dialog ends, after any answer, and owns the pending reply.
  g_signal_connect(dialog, "destroy", G_CALLBACK(+[](GtkWidget *, PendingMessage *p) {
                     p->settle(false);
                     delete p;
                   }),
                   pending);
  gtk_widget_show(dialog);
}

} // namespace

void register_dialog_ops() {
  register_shell_op("dialog.open", [](ShellOpCall call) {
    const bool directory = flag(call.args, "directory");
    choose(call, directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
           flag(call.args, "multiple"), directory ? "_Choose" : "_Open",
           directory ? "Choose a Folder" : "Open a File");
  });
  register_shell_op("dialog.save", [](ShellOpCall call) {
    choose(call, GTK_FILE_CHOOSER_ACTION_SAVE, false, "_Save", "Save");
  });
  register_shell_op("dialog.message", [](ShellOpCall call) { message(call, false); });
  register_shell_op("dialog.ask", [](ShellOpCall call) { message(call, true); });
  // The named question of this window gets a new text; answers whether it was still up.
  register_shell_op("dialog.update", [](ShellOpCall call) {
    const auto body = text(call.args, "message");
    if (!body) {
      call.reply(op_failure("the dialog needs a message text"));
      return;
    }
    GtkWidget *dialog = named_question(call);
    if (dialog)
      g_object_set(dialog, "text", body->c_str(), nullptr);
    call.reply(op_value(dialog != nullptr));
  });
  // Answers the named question of this window for the user; answers whether it was still up.
  register_shell_op("dialog.answer", [](ShellOpCall call) {
    const auto it = call.args.find("answer");
    if (it == call.args.end() || !it->is_boolean()) {
      call.reply(op_failure("the answer must be true or false"));
      return;
    }
    GtkWidget *dialog = named_question(call);
    if (dialog)
      gtk_dialog_response(GTK_DIALOG(dialog),
                          it->get<bool>() ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
    call.reply(op_value(dialog != nullptr));
  });
}

} // namespace ozt::desktop
