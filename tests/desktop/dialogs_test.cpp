/*
 * Opens real GTK dialogs through the registered shell operations and checks the reply each one
 * gives, whether its owner window is destroyed or the page answers it. A test shows a window, runs
 * an operation whose callback stores the reply in an optional, and pumps the GTK loop before
 * reading that optional. While it is empty the dialog is still waiting, so the order matters: see
 * that it is empty, end the dialog, pump again, then check the value. The fixture's shell and
 * caller are shared by all the dialogs of one test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "desktop/gtk_shell.hpp"
#include "desktop/shell_ops.hpp"

namespace ozt::desktop {
namespace {

// A dialog shown for a window that is then destroyed without anyone answering the dialog.
class DialogWindowGone : public ::testing::Test {
protected:
  // Skipping here also skips the test body, so the shell may stay empty. gtk_init_check reports a
  // missing display where gtk_init would end the process, and it has to run before the shell is
  // built.
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !gtk_init_check(nullptr, nullptr))
      GTEST_SKIP() << "needs a display (scripts/test gives one)";
    shell.emplace(base::make_app_context(), ShellHandlers{}, scope, ShellOptions{});
    // The tests look operations up by name with find_shell_op, so these must be registered first.
    register_dialog_ops();
  }

  // Calls the operation from the window, destroys the window, and answers the reply it got.
  std::optional<base::Reply> reply_after_window_goes(const char *op, Json args) {
    caller.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_widget_show(GTK_WIDGET(caller.window));
    // The callback fills this local by reference, which is why the loop is drained after the
    // window goes and before the value is returned.
    std::optional<base::Reply> got;
    const ShellOp *run = find_shell_op(op);
    EXPECT_NE(run, nullptr);
    // ASSERT_NE cannot be used in a function that returns a value, so this return keeps a null
    // operation from being called.
    if (!run)
      return got;
    (*run)(ShellOpCall{*shell, caller, "case-1", std::move(args),
                       [&](base::Reply reply) { got = std::move(reply); }});
    drain();
    EXPECT_FALSE(got.has_value()) << "answered before anyone did anything";
    gtk_widget_destroy(GTK_WIDGET(caller.window));
    drain();
    return got;
  }

  // Handles what is pending now and returns. It does not wait for a timer or for work that
  // finishes later.
  static void drain() {
    while (gtk_events_pending())
      gtk_main_iteration();
  }

  drive::Scope scope; // outlives the shell, which borrows it
  std::optional<GtkShell> shell;
  // Stands in for the calling page's window. Destroying the GTK window leaves this pointer stale,
  // so a new window is assigned before the next operation.
  ShellWindow caller;
};

// Losing the window counts as a cancel and not as an error: ok stays true, with false for a
// question and JSON null for a message.
TEST_F(DialogWindowGone, AMessageOrQuestionAnswersAsCancelled) {
  const struct {
    const char *op;
    Json want;
  } cases[] = {{"dialog.ask", false}, {"dialog.message", nullptr}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.op);
    const auto got = reply_after_window_goes(c.op, {{"message", "Discard the draft?"}});
    ASSERT_TRUE(got.has_value()) << "the reply was left pending";
    EXPECT_TRUE(got->ok);
    EXPECT_EQ(got->value, c.want);
  }
}

TEST_F(DialogWindowGone, AFileDialogAnswersNothingChosen) {
  // With directory set the dialog picks a folder, and with an empty object a file. Both must reply
  // null.
  for (const Json &args : {Json{{"directory", true}}, Json::object()}) {
    SCOPED_TRACE(args.dump());
    const auto got = reply_after_window_goes("dialog.open", args);
    ASSERT_TRUE(got.has_value()) << "the reply was left pending";
    EXPECT_TRUE(got->ok);
    EXPECT_EQ(got->value, nullptr);
  }
}

// A named question the page changes and then answers itself, once the work it asked about ended.
TEST_F(DialogWindowGone, ANamedQuestionIsChangedAndAnsweredByThePage) {
  caller.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_widget_show(GTK_WIDGET(caller.window));
  // Runs an operation that replies at once and returns that reply. The window name matters as much
  // as the id, since a question is looked up by both.
  const auto call = [&](const char *op, Json args, std::string window = "case-1") {
    std::optional<base::Reply> got;
    (*find_shell_op(op))(ShellOpCall{*shell, caller, std::move(window), std::move(args),
                                     [&](base::Reply reply) { got = std::move(reply); }});
    drain();
    return got;
  };
  // Kept outside the helper above because this reply comes several calls later, when the helper's
  // own local would be gone.
  std::optional<base::Reply> asked;
  (*find_shell_op("dialog.ask"))(
      ShellOpCall{*shell,
                  caller,
                  "case-1",
                  {{"message", "2 files haven’t finished."}, {"id", "uploads"}},
                  [&](base::Reply reply) { asked = std::move(reply); }});
  drain();
  ASSERT_FALSE(asked.has_value());

  const auto updated = call("dialog.update", {{"id", "uploads"}, {"message", "1 file hasn’t."}});
  ASSERT_TRUE(updated.has_value());
  EXPECT_EQ(updated->value, true);
  GtkWidget *shown = nullptr;
  GList *windows = gtk_window_list_toplevels();
  for (GList *at = windows; at; at = at->next)
    if (GTK_IS_MESSAGE_DIALOG(at->data))
      shown = GTK_WIDGET(at->data);
  // The list belongs to the caller but its widgets do not, so just the list is freed.
  g_list_free(windows);
  ASSERT_NE(shown, nullptr);
  gchar *now = nullptr;
  g_object_get(shown, "text", &now, nullptr);
  EXPECT_STREQ(now, "1 file hasn’t.");
  g_free(now);

  // Another window's question of the same name is another question.
  EXPECT_EQ(call("dialog.answer", {{"id", "uploads"}, {"answer", true}}, "case-2")->value, false);
  // The wrong window's answer must leave the first question open.
  EXPECT_FALSE(asked.has_value());
  EXPECT_EQ(call("dialog.answer", {{"id", "uploads"}, {"answer", true}})->value, true);
  ASSERT_TRUE(asked.has_value());
  EXPECT_EQ(asked->value, true);
  // Gone once answered: a late change finds nothing.
  EXPECT_EQ(call("dialog.update", {{"id", "uploads"}, {"message", "x"}})->value, false);
  EXPECT_FALSE(call("dialog.answer", {{"id", "uploads"}})->ok);
  gtk_widget_destroy(GTK_WIDGET(caller.window));
  drain();
}

TEST_F(DialogWindowGone, AFileDialogIsTitledAndItsButtonNamedForWhatThePickIsFor) {
  // The accept label is passed without an underscore and shown with one, which GTK reads as the
  // mnemonic mark. Without a title or label the defaults depend on directory.
  const struct {
    Json args;
    const char *title, *accept;
  } cases[] = {
      {{{"directory", true},
        {"title", "Choose the Case Folder"},
        {"acceptLabel", "Use as Case Folder"}},
       "Choose the Case Folder",
       "_Use as Case Folder"},
      {{{"directory", true}}, "Choose a Folder", "_Choose"},
      {Json::object(), "Open a File", "_Open"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    caller.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_widget_show(GTK_WIDGET(caller.window));
    (*find_shell_op("dialog.open"))(
        ShellOpCall{*shell, caller, "case-1", c.args, [](base::Reply) {}});
    drain();
    std::vector<std::pair<std::string, std::vector<std::string>>> dialogs; // title, buttons
    GList *all = gtk_window_list_toplevels();
    for (GList *it = all; it; it = it->next) {
      // The owner window is a toplevel too, so anything but a visible file chooser is passed over.
      if (!GTK_IS_FILE_CHOOSER_DIALOG(it->data) || !gtk_widget_get_visible(GTK_WIDGET(it->data)))
        continue;
      std::vector<std::string> buttons;
      // Accept comes before Cancel to match the expected vector. A missing button leaves the
      // vector short and fails the comparison.
      for (const int response : {GTK_RESPONSE_ACCEPT, GTK_RESPONSE_CANCEL})
        if (GtkWidget *b = gtk_dialog_get_widget_for_response(GTK_DIALOG(it->data), response))
          buttons.emplace_back(gtk_button_get_label(GTK_BUTTON(b)));
      dialogs.emplace_back(gtk_window_get_title(GTK_WINDOW(it->data)), buttons);
    }
    g_list_free(all);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, c.title);
    EXPECT_EQ(dialogs[0].second, (std::vector<std::string>{c.accept, "_Cancel"}));
    gtk_widget_destroy(GTK_WIDGET(caller.window)); // the dialog goes with it
    drain();
  }
}

} // namespace
} // namespace ozt::desktop
