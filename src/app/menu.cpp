#include "app/menu.hpp"

#include <set>

#include "app/windows.hpp"

namespace ozt::app {

namespace {

// Splits "A+B+C" at "+"; a trailing "+" names the plus key itself ("Ctrl++").
std::vector<std::string> accelerator_parts(const std::string &text) {
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+' && !part.empty()) {
      parts.push_back(part);
      part.clear();
    } else {
      part += text[i];
    }
  }
  parts.push_back(part);
  return parts;
}

// Resolves the shell's notation for this desktop, or fails for a text no desktop could bind.
[[nodiscard]] std::expected<std::string, std::string> resolve_accelerator(const std::string &spec) {
  const auto parts = accelerator_parts(spec);
  std::string out;
  std::set<std::string> seen;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string modifier = parts[i];
    // There is no Command key here: Ctrl takes its place, as CmdOrCtrl says for the rest.
    if (modifier == "CmdOrCtrl" || modifier == "Cmd")
      modifier = "Ctrl";
    if (modifier != "Ctrl" && modifier != "Shift" && modifier != "Alt")
      return std::unexpected("unknown modifier `" + parts[i] + "` in accelerator `" + spec + "`");
    if (!seen.insert(modifier).second)
      return std::unexpected("repeated modifier in accelerator `" + spec + "`");
    out += modifier + "+";
  }
  const std::string &key = parts.back();
  const bool single = key.size() == 1 && key[0] > ' ' && key[0] < 0x7f;
  if (!single && key != "Tab")
    return std::unexpected("unknown key `" + key + "` in accelerator `" + spec + "`");
  return out + key;
}

// One row of a submenu table: a custom item, a standard item by kind, or a separator.
struct Entry {
  base::MenuItem::Kind kind;
  const char *id = ""; // Custom: the id; Standard: the kind
  const char *text = "";
  const char *accelerator = nullptr; // none
};
constexpr Entry item(const char *id, const char *text, const char *accelerator = nullptr) {
  return Entry{base::MenuItem::Kind::Custom, id, text, accelerator};
}
constexpr Entry standard(const char *kind) { return Entry{base::MenuItem::Kind::Standard, kind}; }
constexpr Entry separator() { return Entry{base::MenuItem::Kind::Separator}; }

[[nodiscard]] std::expected<base::MenuItem, std::string>
submenu(const char *title, std::initializer_list<Entry> rows) {
  base::MenuItem menu{base::MenuItem::Kind::Submenu, "", title, "", {}};
  for (const auto &row : rows) {
    if (row.kind != base::MenuItem::Kind::Custom) {
      menu.items.push_back(base::MenuItem{row.kind, row.id, "", "", {}});
      continue;
    }
    auto built =
        menu_item(row.id, row.text,
                  row.accelerator ? std::optional<std::string>(row.accelerator) : std::nullopt);
    if (!built)
      return std::unexpected(built.error());
    menu.items.push_back(std::move(*built));
  }
  return menu;
}

void collect_ids(const std::vector<base::MenuItem> &items, std::vector<std::string> &ids) {
  for (const auto &item : items) {
    if (item.kind == base::MenuItem::Kind::Custom)
      ids.push_back(item.id);
    collect_ids(item.items, ids);
  }
}

} // namespace

std::expected<base::MenuItem, std::string>
menu_item(const std::string &id, const std::string &text,
          const std::optional<std::string> &accelerator) {
  if (id.empty() || text.empty())
    return std::unexpected(std::string("a menu item needs an id and a text"));
  base::MenuItem item{base::MenuItem::Kind::Custom, id, text, "", {}};
  if (accelerator) {
    auto resolved = resolve_accelerator(*accelerator);
    if (!resolved)
      return std::unexpected(resolved.error());
    item.accelerator = *resolved;
  }
  return item;
}

std::expected<std::vector<base::MenuItem>, std::string> build_menu() {
  // This desktop has no Services, Hide, Hide Others or Show All: those items and the separators
  // that stood between them are left out of the application submenu.
  std::vector<std::expected<base::MenuItem, std::string>> built;
  // clang-format off
  built.push_back(submenu("Brivel OZT", {
      standard("about"),
      separator(),
      item("app.preferences", "Settings…", "Cmd+,"),
      separator(),
      standard("quit"),
  }));
  built.push_back(submenu("File", {
      item("file.cases", "Cases", "CmdOrCtrl+Shift+O"),
      item("file.new_case", "New Case…", "CmdOrCtrl+Shift+N"),
      separator(),
      item("file.read_in", "Read In a Pleading…"),
      separator(),
      item("file.reports", "Reports…", "CmdOrCtrl+Shift+R"),
      item("file.export_case", "Export Case…"),
      item("file.print", "Print…", "CmdOrCtrl+P"),
      separator(),
      item("file.close_tab", "Close Tab", "CmdOrCtrl+W"),
      item("file.close_window", "Close Window", "CmdOrCtrl+Shift+W"),
      separator(),
      item("file.sign_out", "Sign Out"),
  }));
  // Undo and Redo are custom: the page decides what they undo.
  built.push_back(submenu("Edit", {
      item("edit.undo", "Undo", "CmdOrCtrl+Z"),
      item("edit.redo", "Redo", "CmdOrCtrl+Shift+Z"),
      separator(),
      standard("cut"),
      standard("copy"),
      standard("paste"),
      standard("select_all"),
      separator(),
      item("edit.find", "Find in Case…", "CmdOrCtrl+K"),
  }));
  built.push_back(submenu("View", {
      item("view.navigator", "Show or Hide Navigator", "CmdOrCtrl+0"),
      item("view.inspector", "Show or Hide Inspector", "CmdOrCtrl+Alt+0"),
      item("view.ask_ai", "Ask AI", "CmdOrCtrl+J"),
      separator(),
      item("view.theme.system", "Match System Appearance"),
      item("view.theme.light", "Light"),
      item("view.theme.dark", "Dark"),
      separator(),
      item("view.reload", "Refresh", "CmdOrCtrl+R"),
  }));
  built.push_back(submenu("Case", {
      item("case.overview", "Overview", "CmdOrCtrl+Shift+1"),
      item("case.counts", "Counts", "CmdOrCtrl+Shift+2"),
      item("case.facts", "Facts", "CmdOrCtrl+Shift+3"),
      item("case.evidence", "Evidence", "CmdOrCtrl+Shift+E"),
      item("case.witnesses", "Witnesses", "CmdOrCtrl+Shift+4"),
      item("case.timeline", "Timeline", "CmdOrCtrl+Shift+5"),
  }));
  built.push_back(submenu("Window", {
      standard("minimize"),
      standard("zoom"),
      separator(),
      item("window.audit", "Audit Log"),
      separator(),
      item("window.next_tab", "Show Next Tab", "Ctrl+Tab"),
      item("window.prev_tab", "Show Previous Tab", "Ctrl+Shift+Tab"),
  }));
  built.push_back(submenu("Help", {
      item("help.guide", "Brivel OZT Guide"),
  }));
  // clang-format on

  std::vector<base::MenuItem> menus;
  for (auto &menu : built) {
    if (!menu)
      return std::unexpected(menu.error());
    menus.push_back(std::move(*menu));
  }
  std::vector<std::string> ids;
  collect_ids(menus, ids);
  std::set<std::string> unique;
  for (const auto &id : ids)
    if (!unique.insert(id).second)
      return std::unexpected("menu id `" + id + "` is used twice");
  return menus;
}

void on_menu_event(base::Shell &shell, const std::string &id) {
  // The native action comes first, so that the window is there when the page hears of it.
  if (id == "file.cases") {
    focus_main(shell);
  } else if (id == "help.guide") {
    shell.launch(kGuidesUrl, nullptr); // a failure is ignored
  } else if (id == "file.new_case") {
    (void)new_case_window(shell); // a menu click has no caller to answer; the page still hears it
  } else if (id == "app.preferences") {
    (void)settings_window(shell, std::nullopt, std::nullopt); // the same
  }
  shell.emit_all("menu", Json(id));
}

} // namespace ozt::app
