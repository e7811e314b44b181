/*
 * Checks the menu's description before any toolkit draws it, and what choosing an item does. The
 * first tests take the result of build_menu and compare its ids, keys and layout with fixed
 * expectations and with the shortcuts in the page's source. The later ones pass ids to
 * on_menu_event with a fake shell that notes which windows stand at each event, which shows that
 * the native action comes first and the event follows even when that action fails.
 */
#include "app/menu.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>

#include "support/fake_shell.hpp"

namespace ozt::app {
namespace {

using testing::FakeShell;

struct Custom {
  std::string submenu, id, text, accelerator;
};

// The custom items in menu order, each with the title of its submenu.
std::vector<Custom> customs(const std::vector<base::MenuItem> &menus) {
  std::vector<Custom> out;
  for (const auto &menu : menus)
    for (const auto &item : menu.items)
      if (item.kind == base::MenuItem::Kind::Custom)
        out.push_back({menu.text, item.id, item.text, item.accelerator});
  return out;
}

// The page's stand-ins for the menu outside the shell ("mod+k" -> "edit.find"), read from its
// source, so that a key the menu and the page disagree on fails here.
std::map<std::string, std::string> page_shortcuts() {
  std::ifstream in(std::string(OZT_SOURCE_DIR) + "/web/shared/frame/menu.ts");
  const std::string source((std::istreambuf_iterator<char>(in)), {});
  const auto start = source.find("shortcutMap");
  // The first "};" after the name ends the map. If either mark is missing the result is empty,
  // which the calling test reports as a failure of its own.
  const auto end = source.find("};", start);
  std::map<std::string, std::string> out;
  if (start == std::string::npos || end == std::string::npos)
    return out;
  // Takes pairs whose key is made of lower-case letters, digits and plus signs and whose id is
  // lower-case with dots or underscores; other text in the block is passed over.
  const std::regex pair(R"re("([a-z0-9+]+)":\s*"([a-z_.]+)")re");
  const std::string block = source.substr(start, end - start);
  for (std::sregex_iterator it(block.begin(), block.end(), pair), last; it != last; ++it)
    out[(*it)[1]] = (*it)[2];
  return out;
}

TEST(BuildMenu, HoldsThirtyDistinctItemsAndNoKeyTwice) {
  const auto menus = build_menu();
  ASSERT_TRUE(menus.has_value()) << menus.error();
  std::vector<std::string> titles;
  for (const auto &menu : *menus) {
    EXPECT_EQ(menu.kind, base::MenuItem::Kind::Submenu);
    titles.push_back(menu.text);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Brivel OZT", "File", "Edit", "View", "Case",
                                              "Window", "Help"}));
  const auto items = customs(*menus);
  EXPECT_EQ(items.size(), 30u);
  // Maps an accelerator to the first item that has it. A second emplace of the same key fails, and
  // the message then names the earlier owner.
  std::map<std::string, std::string> by_key;
  std::set<std::string> ids;
  for (const auto &item : items) {
    SCOPED_TRACE(item.id);
    EXPECT_TRUE(ids.insert(item.id).second);
    EXPECT_NE(item.id.find('.'), std::string::npos);
    EXPECT_FALSE(item.text.empty());
    EXPECT_EQ(item.accelerator.find("Cmd"), std::string::npos); // resolved for this desktop
    if (!item.accelerator.empty()) { // braced: the gtest macros hide an else
      EXPECT_TRUE(by_key.emplace(item.accelerator, item.id).second)
          << item.accelerator << " also fires " << by_key[item.accelerator];
    }
  }
  // The ids that on_menu_event acts on natively; one renamed in the menu alone would lose its
  // action without any other sign.
  for (const char *native : {"file.cases", "file.new_case", "app.preferences", "help.guide"})
    EXPECT_TRUE(ids.contains(native)) << native;
}

TEST(BuildMenu, BindsTheKeysThePageUsesOutsideTheShell) {
  const auto menus = build_menu();
  ASSERT_TRUE(menus.has_value());
  std::map<std::string, std::string> accelerator_of;
  for (const auto &item : customs(*menus))
    accelerator_of[item.id] = item.accelerator;
  const auto shortcuts = page_shortcuts();
  ASSERT_FALSE(shortcuts.empty()) << "web/shared/frame/menu.ts has no shortcutMap";
  for (const auto &[combo, id] : shortcuts) {
    SCOPED_TRACE(combo + " -> " + id);
    // "mod+shift+z" is "Ctrl+Shift+Z" here.
    std::string want;
    std::size_t from = 0;
    // Each pass takes the text before one plus. For "mod+shift+z" the pluses are at 3 and 9,
    // giving "mod" and "shift", and from ends at 10, where the key "z" starts. A modifier other
    // than mod or alt is read as Shift.
    for (std::size_t plus; (plus = combo.find('+', from)) != std::string::npos; from = plus + 1) {
      const auto modifier = combo.substr(from, plus - from);
      want += modifier == "mod" ? "Ctrl+" : modifier == "alt" ? "Alt+" : "Shift+";
    }
    std::string key = combo.substr(from);
    for (auto &c : key)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Asserted first because operator[] on the next line would add an empty entry for an unknown
    // id, hiding that the item is missing.
    ASSERT_TRUE(accelerator_of.contains(id));
    EXPECT_EQ(accelerator_of[id], want + key);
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
      // Standard items are written by their id, so the expected lines fix their order as well as
      // their presence; a doubled, leading or trailing separator would show up as a stray "-".
      line += item.kind == base::MenuItem::Kind::Separator  ? "-"
              : item.kind == base::MenuItem::Kind::Standard ? "=" + item.id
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
  // Leaving the accelerator out is allowed and gives an empty one, whereas passing "" explicitly
  // is refused below.
  EXPECT_EQ(menu_item("a.b", "A").value().accelerator, "");
  // In order: an unknown modifier, a repeated modifier, an unknown key name, a modifier without a
  // key, and nothing at all.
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
    // Collected before the base class records the event, so the line shows the windows as they
    // stood when the event was sent, for example "file.cases: main ". The payload must be a plain
    // string, or get throws.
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
      base::WindowSpec{"main", "index.html", "Brivel OZT", 880, 600, 720, 480, false}));
  shell.hide_window("main");
  // Hidden and minimised both, so that file.cases has two states to undo before the window can be
  // seen.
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
  // The events share one name; the payload alone tells which item was chosen.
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
  // Set only now, so the calls above ran with a working shell; from here the new-case window
  // cannot be built, and further down the launcher fails as well.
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
  // All five ids arrive in the order they were chosen, including those whose native action failed:
  // a failure must not keep the event from the pages.
  EXPECT_EQ(payloads, (std::vector<Json>{"view.reload", "file.cases", "file.new_case", "help.guide",
                                         "help.guide.more"}));
}

} // namespace
} // namespace ozt::app
