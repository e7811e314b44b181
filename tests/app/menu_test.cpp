#include "app/menu.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <map>
#include <mutex>

#include "support/fake_shell.hpp"

namespace ozt::app {
namespace {

using testing::FakeShell;

struct Custom {
  std::string submenu, id, text, accelerator;
};

// The custom items in menu order, each with the title of its submenu.
std::vector<Custom> customs(const std::vector<MenuItem> &menus) {
  std::vector<Custom> out;
  for (const auto &menu : menus)
    for (const auto &item : menu.items)
      if (item.kind == MenuItem::Kind::Custom)
        out.push_back({menu.text, item.id, item.text, item.accelerator});
  return out;
}

TEST(BuildMenu, HoldsTheThirtyItemsInOrderWithTheirTextsAndAccelerators) {
  const auto menus = build_menu();
  ASSERT_TRUE(menus.has_value()) << menus.error();
  std::vector<std::string> titles;
  for (const auto &menu : *menus) {
    EXPECT_EQ(menu.kind, MenuItem::Kind::Submenu);
    titles.push_back(menu.text);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Brivel OZT", "File", "Edit", "View", "Case",
                                              "Window", "Help"}));
  // Cmd and CmdOrCtrl are Ctrl on this desktop; the tab keys were Ctrl already.
  const std::vector<Custom> want = {
      {"Brivel OZT", "app.preferences", "Settings…", "Ctrl+,"},
      {"File", "file.cases", "Cases", "Ctrl+Shift+O"},
      {"File", "file.new_case", "New Case…", "Ctrl+Shift+N"},
      {"File", "file.read_in", "Read In a Pleading…", ""},
      {"File", "file.reports", "Reports…", "Ctrl+Shift+R"},
      {"File", "file.export_case", "Export Case…", ""},
      {"File", "file.print", "Print…", "Ctrl+P"},
      {"File", "file.close_tab", "Close Tab", "Ctrl+W"},
      {"File", "file.close_window", "Close Window", "Ctrl+Shift+W"},
      {"File", "file.sign_out", "Sign Out", ""},
      {"Edit", "edit.undo", "Undo", "Ctrl+Z"},
      {"Edit", "edit.redo", "Redo", "Ctrl+Shift+Z"},
      {"Edit", "edit.find", "Find in Case…", "Ctrl+K"},
      {"View", "view.navigator", "Show or Hide Navigator", "Ctrl+0"},
      {"View", "view.inspector", "Show or Hide Inspector", "Ctrl+Alt+0"},
      {"View", "view.ask_ai", "Ask AI", "Ctrl+J"},
      {"View", "view.theme.system", "Match System Appearance", ""},
      {"View", "view.theme.light", "Light", ""},
      {"View", "view.theme.dark", "Dark", ""},
      {"View", "view.reload", "Refresh", "Ctrl+R"},
      {"Case", "case.overview", "Overview", "Ctrl+Shift+1"},
      {"Case", "case.counts", "Counts", "Ctrl+Shift+2"},
      {"Case", "case.facts", "Facts", "Ctrl+Shift+3"},
      {"Case", "case.evidence", "Evidence", "Ctrl+Shift+E"},
      {"Case", "case.witnesses", "Witnesses", "Ctrl+Shift+4"},
      {"Case", "case.timeline", "Timeline", "Ctrl+Shift+5"},
      {"Window", "window.audit", "Audit Log", ""},
      {"Window", "window.next_tab", "Show Next Tab", "Ctrl+Tab"},
      {"Window", "window.prev_tab", "Show Previous Tab", "Ctrl+Shift+Tab"},
      {"Help", "help.guide", "Brivel OZT Guide", ""},
  };
  const auto got = customs(*menus);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].id);
    EXPECT_EQ(got[i].submenu, want[i].submenu);
    EXPECT_EQ(got[i].id, want[i].id);
    EXPECT_EQ(got[i].text, want[i].text);
    EXPECT_EQ(got[i].accelerator, want[i].accelerator);
  }
}

TEST(BuildMenu, PlacesTheStandardItemsThisDesktopHasBetweenTidySeparators) {
  const auto menus = build_menu();
  ASSERT_TRUE(menus.has_value());
  // One line per submenu: "-" a separator, "=kind" a standard item, "id" a custom one.
  std::map<std::string, std::string> layout;
  for (const auto &menu : *menus) {
    std::string line;
    for (const auto &item : menu.items) {
      if (!line.empty())
        line += " ";
      line += item.kind == MenuItem::Kind::Separator  ? "-"
              : item.kind == MenuItem::Kind::Standard ? "=" + item.id
                                                      : item.id;
    }
    layout[menu.text] = line;
  }
  EXPECT_EQ(layout["Brivel OZT"], "=about - app.preferences - =quit");
  EXPECT_EQ(layout["Edit"], "edit.undo edit.redo - =cut =copy =paste =select_all - edit.find");
  EXPECT_EQ(layout["Window"], "=minimize =zoom - window.audit - window.next_tab window.prev_tab");
  EXPECT_EQ(layout["Help"], "help.guide");
}

TEST(MenuItem, RefusesWhatNoDesktopCouldBind) {
  EXPECT_EQ(menu_item("a.b", "A", "CmdOrCtrl+Alt+0").value().accelerator, "Ctrl+Alt+0");
  EXPECT_EQ(menu_item("a.b", "A").value().accelerator, "");
  for (const char *bad : {"Hyper+X", "Ctrl+Ctrl+X", "Ctrl+F13x", "Ctrl+", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(menu_item("a.b", "A", bad).has_value());
  }
  EXPECT_FALSE(menu_item("", "A").has_value());
}

// Records, at each emitted event, which windows stand.
struct MenuShell : FakeShell {
  std::vector<std::string> seen;

  void emit_all(const std::string &event, const Json &payload) override {
    std::string windows;
    for (const auto &label : window_labels())
      windows += label + " ";
    seen.push_back(payload.get<std::string>() + ": " + windows);
    FakeShell::emit_all(event, payload);
  }
};

TEST(OnMenuEvent, ActsNativelyOnTheWindowIdsBeforeSendingEachAsAnEvent) {
  MenuShell shell;
  ASSERT_TRUE(shell.build_window(
      WindowSpec{"main", "index.html", "Brivel OZT", 880, 600, 720, 480, false}));
  shell.hide_window("main");
  shell.windows["main"].minimized = true;
  for (const char *id : {"file.cases", "file.new_case", "app.preferences"})
    on_menu_event(shell, id);

  EXPECT_TRUE(shell.windows["main"].visible);
  EXPECT_FALSE(shell.windows["main"].minimized);
  EXPECT_EQ(shell.windows["newcase"].spec.url, "index.html?view=newcase");
  EXPECT_EQ(shell.windows["prefs"].spec.url, "index.html?view=prefs");
  // Each event left after its window stood.
  EXPECT_EQ(shell.seen, (std::vector<std::string>{
                            "file.cases: main ",
                            "file.new_case: main newcase ",
                            "app.preferences: main newcase prefs ",
                        }));
  for (const auto &event : shell.events())
    EXPECT_EQ(event.name, "menu");
}

TEST(OnMenuEvent, HandsTheGuideToTheLauncherAndSendsTheEvent) {
  MenuShell shell;
  on_menu_event(shell, "help.guide");
  EXPECT_EQ(shell.launched, std::vector<std::string>{kGuidesUrl});
  EXPECT_TRUE(std::string(kGuidesUrl).starts_with("https://"));
  EXPECT_TRUE(std::string(kGuidesUrl).ends_with("/guides"));
  ASSERT_EQ(shell.events().size(), 1u);
  EXPECT_EQ(shell.events()[0].name, "menu");
  EXPECT_EQ(shell.events()[0].payload, "help.guide");
}

TEST(OnMenuEvent, LeavesOtherIdsToThePagesAndIgnoresNativeFailures) {
  MenuShell shell;
  on_menu_event(shell, "view.reload");
  on_menu_event(shell, "file.cases"); // no main window: nothing to show
  shell.fail_build = "no display";
  on_menu_event(shell, "file.new_case");
  shell.fail_launch = "no browser";
  on_menu_event(shell, "help.guide");
  on_menu_event(shell, "help.guide.more"); // ids are compared whole
  EXPECT_TRUE(shell.windows.empty());
  EXPECT_TRUE(shell.launched.empty());
  std::vector<Json> payloads;
  for (const auto &event : shell.events())
    payloads.push_back(event.payload);
  EXPECT_EQ(payloads, (std::vector<Json>{"view.reload", "file.cases", "file.new_case", "help.guide",
                                         "help.guide.more"}));
}

} // namespace
} // namespace ozt::app
