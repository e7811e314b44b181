/*
 * Checks the program's windows: their labels, URLs and sizes, the commands that open them and the
 * rules that tie main to the case windows. Commands go through the dispatcher to a fake shell,
 * whose map of windows by label is then inspected. The label, built from sanitised ids, identifies
 * a window: opening a case, item or new-case label again focuses the existing window, while
 * settings is replaced. Opening a case hides main, and closing the last case brings it back.
 */
#include "app/windows.hpp"

#include <gtest/gtest.h>

#include "app/dispatch.hpp"
#include "support/fake_shell.hpp"
#include "support/test_services.hpp"

namespace ozt::app {
namespace {

using testing::Answers;
using testing::call_of;
using testing::FakeShell;

// Runs an immediate window command through the dispatcher, as the page would. Window commands
// answer before dispatch returns and use no services.
base::Reply command(FakeShell &shell, const std::string &name, Json args = Json::object(),
                    const std::string &window = "main") {
  Answers answers;
  // Made anew for each call, so state passes from one command to the next only through the shell.
  testing::TestServices services;
  EXPECT_TRUE(dispatch_command(shell, services, call_of(name, std::move(args), answers, window)));
  return answers.wait().value_or(base::Reply{false, "no answer"});
}

// What the desktop does when the user closes a window: the rules decide, then it goes.
void user_closes(FakeShell &shell, const std::string &label) {
  // True lets the close go ahead. For main with a case open the handler hides the window and
  // returns false, so the window stays in the shell.
  if (on_window_event(shell, label, base::WindowEvent::CloseRequested)) {
    // The window leaves the shell before the Destroyed event is sent, so case windows counted
    // during that event no longer include it.
    shell.destroy(label);
    (void)on_window_event(shell, label,
                          base::WindowEvent::Destroyed); // only a close request is refused
  }
}

// A shell whose declared main window stands, as after start-up.
struct ShellWithMain : FakeShell {
  ShellWithMain() {
    EXPECT_TRUE(build_window(
        base::WindowSpec{"main", "index.html", "Brivel OZT", 880, 600, 720, 480, false}));
  }
};

TEST(SanitizeLabel, KeepsOnlyAsciiLettersDigitsDashAndUnderscore) {
  // Dropped characters leave no placeholder: Müller & Söhne becomes MllerShne, since the bytes of
  // ü and ö are not ASCII and the spaces and ampersand are not in the kept set. The last row gives
  // its length, 3, because the string would otherwise stop at the NUL.
  const struct {
    std::string in, want;
  } cases[] = {
      {"a/b c", "abc"},
      {"M-2024_07", "M-2024_07"},
      {"../etc/passwd", "etcpasswd"},
      {"Müller & Söhne", "MllerShne"},
      {"   ./\\", ""},
      {std::string("a\0b", 3), "ab"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(sanitize_label(c.in), c.want);
  }
}

TEST(WindowSpecs, BuildLabelsAndEncodedUrls) {
  // The label loses what it cannot hold, but the URL carries the whole id in encoded form: a/b c
  // gives case-abc and matter=a%2Fb+c, with the slash as %2F and the space as a plus. The page can
  // thus recover the exact id.
  const auto case_spec = case_window_spec("a/b c", "Smith v. Jones");
  EXPECT_EQ(case_spec.label, "case-abc");
  EXPECT_EQ(case_spec.url, "index.html?view=case&matter=a%2Fb+c");
  EXPECT_EQ(case_spec.title, "Smith v. Jones");
  EXPECT_EQ(
      (std::array{case_spec.width, case_spec.height, case_spec.min_width, case_spec.min_height}),
      (std::array{1440.0, 900.0, 1040.0, 640.0}));

  const auto item = item_window_spec("m 1", "fact", "f/7&x=1", "Fact 7");
  EXPECT_EQ(item.label, "item-m1-fact-f7x1");
  // Encoding & and = keeps the id f/7&x=1 a single value; left as they are, they would start a
  // parameter named x.
  EXPECT_EQ(item.url, "index.html?view=item&matter=m+1&kind=fact&id=f%2F7%26x%3D1");
  EXPECT_EQ((std::array{item.width, item.height, item.min_width, item.min_height}),
            (std::array{1180.0, 820.0, 720.0, 480.0}));

  const auto newcase = new_case_window_spec();
  EXPECT_EQ(newcase.label, "newcase");
  EXPECT_EQ(newcase.url, "index.html?view=newcase");
  EXPECT_EQ(newcase.title, "New Case");
  EXPECT_EQ((std::array{newcase.width, newcase.height, newcase.min_width, newcase.min_height}),
            (std::array{1180.0, 780.0, 940.0, 620.0}));

  // An absent value leaves its parameter out, while an empty string is kept as pane= with nothing
  // after it.
  const struct {
    std::optional<std::string> pane, matter;
    std::string want;
  } prefs[] = {
      {std::nullopt, std::nullopt, "index.html?view=prefs"},
      {"files", "m1", "index.html?view=prefs&pane=files&matter=m1"},
      {"", std::nullopt, "index.html?view=prefs&pane="},
      {std::nullopt, "a b", "index.html?view=prefs&matter=a+b"},
  };
  for (const auto &c : prefs) {
    SCOPED_TRACE(c.want);
    const auto spec = settings_window_spec(c.pane, c.matter);
    EXPECT_EQ(spec.url, c.want);
    EXPECT_EQ(spec.label, "prefs");
    EXPECT_EQ(spec.title, "Settings");
    EXPECT_FALSE(spec.title_visible);
    EXPECT_EQ((std::array{spec.width, spec.height, spec.min_width, spec.min_height}),
              (std::array{860.0, 620.0, 760.0, 520.0}));
  }
}

TEST(OpenCase, OpensTheCaseWindowAndHidesMain) {
  ShellWithMain shell;
  const auto reply = command(shell, "open_case", {{"matterId", "a/b c"}, {"title", "Smith"}});
  ASSERT_TRUE(reply.ok) << reply.value.dump();
  EXPECT_TRUE(reply.value.is_null());
  ASSERT_TRUE(shell.windows.contains("case-abc"));
  EXPECT_EQ(shell.windows["case-abc"].spec.url, "index.html?view=case&matter=a%2Fb+c");
  EXPECT_FALSE(shell.windows["main"].visible);
}

TEST(OpenCase, FocusesTheWindowOfACaseIdThatSanitisesAlike) {
  ShellWithMain shell;
  // a/b and ab both sanitise to ab, so the second command finds the window of the first. That
  // window keeps its title and URL, which still name a/b.
  ASSERT_TRUE(command(shell, "open_case", {{"matterId", "a/b"}, {"title", "First"}}).ok);
  // Minimising the case and showing main gives the second open something to undo: it has to
  // restore the one and hide the other.
  shell.windows["case-ab"].minimized = true;
  shell.windows["main"].visible = true;
  ASSERT_TRUE(command(shell, "open_case", {{"matterId", "ab"}, {"title", "Second"}}).ok);
  const auto &win = shell.windows["case-ab"];
  EXPECT_EQ(win.spec.title, "First");
  EXPECT_EQ(win.spec.url, "index.html?view=case&matter=a%2Fb");
  EXPECT_FALSE(win.minimized);
  // One focus comes from the first open and one from the second.
  EXPECT_EQ(win.focus_count, 2);
  EXPECT_FALSE(shell.windows["main"].visible);
  EXPECT_EQ(count_case_windows(shell), 1u);
}

TEST(OpenCase, AnIdOfDroppedCharactersStillGivesACaseWindow) {
  ShellWithMain shell;
  // The slashes and the space are dropped, which leaves the bare prefix case- as the label. It
  // still counts as a case window, so the rules for main hold for it too.
  ASSERT_TRUE(command(shell, "open_case", {{"matterId", "/ /"}, {"title", "T"}}).ok);
  EXPECT_TRUE(shell.windows.contains("case-"));
  EXPECT_EQ(count_case_windows(shell), 1u);
}

TEST(OpenCase, AFailedBuildRejectsWithTheShellTextAndLeavesMain) {
  ShellWithMain shell;
  shell.fail_build = "the display is gone";
  const auto reply = command(shell, "open_case", {{"matterId", "m1"}, {"title", "T"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.value, Json("the display is gone"));
  // Main may be hidden only once the case window stands; hiding it first would leave the user with
  // no window after a failed build.
  EXPECT_TRUE(shell.windows["main"].visible);
}

TEST(OpenItem, FocusesAnOpenItemWithoutRetitlingAndLeavesMain) {
  ShellWithMain shell;
  ASSERT_TRUE(command(shell, "open_item",
                      {{"matterId", "m1"}, {"kind", "fact"}, {"id", "f1"}, {"title", "Old"}})
                  .ok);
  ASSERT_TRUE(command(shell, "open_item",
                      {{"matterId", "m1"}, {"kind", "fact"}, {"id", "f1"}, {"title", "New"}})
                  .ok);
  // These are main and the single item window; a second window for the item would make three.
  EXPECT_EQ(shell.windows.size(), 2u);
  EXPECT_EQ(shell.windows["item-m1-fact-f1"].spec.title, "Old");
  EXPECT_EQ(shell.windows["item-m1-fact-f1"].focus_count, 2);
  EXPECT_TRUE(shell.windows["main"].visible);
}

TEST(OpenPrefs, ReplacesAnOpenSettingsWindowAtTheNewPane) {
  ShellWithMain shell;
  ASSERT_TRUE(command(shell, "open_prefs", {{"pane", "files"}, {"matterId", "m1"}}).ok);
  EXPECT_EQ(shell.windows["prefs"].spec.url, "index.html?view=prefs&pane=files&matter=m1");
  // Here pane is null and matterId is missing altogether. Both are treated as absent, so neither
  // appears in the URL.
  ASSERT_TRUE(command(shell, "open_prefs", {{"pane", nullptr}}).ok);
  EXPECT_EQ(shell.windows["prefs"].spec.url, "index.html?view=prefs");
  EXPECT_EQ(shell.windows["prefs"].close_requests, 0); // a new window, not the old one
}

TEST(OpenNewCase, FocusesTheOneNewCaseWindow) {
  ShellWithMain shell;
  ASSERT_TRUE(command(shell, "open_new_case").ok);
  ASSERT_TRUE(command(shell, "open_new_case").ok);
  EXPECT_EQ(shell.windows["newcase"].focus_count, 2);
  shell.fail_build = "no";
  // With the window gone the next command has to build one and meets the failure set above; an
  // existing window would only have been focused.
  shell.destroy("newcase");
  EXPECT_EQ(command(shell, "open_new_case").value, Json("no"));
}

TEST(WindowRules, MainHidesWhileCasesAreOpenAndReturnsAfterTheLast) {
  ShellWithMain shell;
  ASSERT_TRUE(command(shell, "open_case", {{"matterId", "m1"}, {"title", "One"}}).ok);
  ASSERT_TRUE(command(shell, "open_case", {{"matterId", "m2"}, {"title", "Two"}}).ok);
  // Opening the cases hid main. It is shown again by hand so that the close request has something
  // visible to hide.
  shell.windows["main"].visible = true;

  user_closes(shell, "main");
  ASSERT_TRUE(shell.windows.contains("main"));
  EXPECT_FALSE(shell.windows["main"].visible);

  // Only the change from here on matters: no further focus when the first case closes, exactly one
  // more when the last does.
  const int focused = shell.windows["main"].focus_count;
  user_closes(shell, "case-m1");
  EXPECT_FALSE(shell.windows["main"].visible);
  EXPECT_EQ(shell.windows["main"].focus_count, focused);

  user_closes(shell, "case-m2");
  EXPECT_TRUE(shell.windows["main"].visible);
  EXPECT_EQ(shell.windows["main"].focus_count, focused + 1);
}

TEST(WindowRules, OtherWindowsDoNotKeepMainOpen) {
  ShellWithMain shell;
  ASSERT_TRUE(command(shell, "open_item",
                      {{"matterId", "m1"}, {"kind", "fact"}, {"id", "f1"}, {"title", "F"}})
                  .ok);
  ASSERT_TRUE(command(shell, "open_prefs").ok);
  ASSERT_TRUE(command(shell, "open_new_case").ok);
  user_closes(shell, "item-m1-fact-f1");
  // The settings and new-case windows are still open at this point, yet main's close is granted
  // because neither counts as a case.
  user_closes(shell, "main");
  EXPECT_FALSE(shell.windows.contains("main"));
  // With main gone, show_cases does nothing and still answers null.
  const auto reply = command(shell, "show_cases", Json::object(), "prefs");
  EXPECT_TRUE(reply.ok);
  EXPECT_TRUE(reply.value.is_null());
  // Settings and new case remain; a third entry would mean that show_cases had built main anew.
  EXPECT_EQ(shell.windows.size(), 2u);
}

TEST(ShowCases, BringsBackAHiddenMain) {
  ShellWithMain shell;
  ASSERT_TRUE(command(shell, "open_case", {{"matterId", "m1"}, {"title", "One"}}).ok);
  // The case stays open, so it is the command that shows main here and not the rule for the last
  // case closing.
  ASSERT_TRUE(command(shell, "show_cases", Json::object(), "case-m1").ok);
  EXPECT_TRUE(shell.windows["main"].visible);
}

TEST(PrintWindow, PrintsTheCallingWindow) {
  ShellWithMain shell;
  ASSERT_TRUE(command(shell, "open_case", {{"matterId", "m1"}, {"title", "One"}}).ok);
  // The arguments are empty: the window to print is known from the label of the caller, which the
  // helper passes along with the call.
  ASSERT_TRUE(command(shell, "print_window", Json::object(), "case-m1").ok);
  EXPECT_EQ(shell.printed, std::vector<std::string>{"case-m1"});
}

} // namespace
} // namespace ozt::app
