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
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !gtk_init_check(nullptr, nullptr))
      GTEST_SKIP() << "needs a display (scripts/test gives one)";
    shell.emplace(base::make_app_context(), ShellHandlers{}, scope, ShellOptions{});
    register_dialog_ops();
  }

  // Calls the operation from the window, destroys the window, and answers the reply it got.
  std::optional<base::Reply> reply_after_window_goes(const char *op, Json args) {
    caller.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_widget_show(GTK_WIDGET(caller.window));
    std::optional<base::Reply> got;
    const ShellOp *run = find_shell_op(op);
    EXPECT_NE(run, nullptr);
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

  static void drain() {
    while (gtk_events_pending())
      gtk_main_iteration();
  }

  drive::Scope scope; // outlives the shell, which borrows it
  std::optional<GtkShell> shell;
  ShellWindow caller;
};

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
  for (const Json &args : {Json{{"directory", true}}, Json::object()}) {
    SCOPED_TRACE(args.dump());
    const auto got = reply_after_window_goes("dialog.open", args);
    ASSERT_TRUE(got.has_value()) << "the reply was left pending";
    EXPECT_TRUE(got->ok);
    EXPECT_EQ(got->value, nullptr);
  }
}

} // namespace
} // namespace ozt::desktop
