#include "desktop/menu.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include <webkit2/webkit2.h>

namespace ozt::desktop {

namespace {

constexpr const char *kCustomAction = "ozt-menu";
constexpr const char *kStandardAction = "ozt-standard";

// What the installed menu needs when an item fires. Main thread only.
struct MenuState {
  std::function<void(const std::string &)> on_click;
  std::function<void(GtkWindow *parent)> on_about;
  std::vector<std::string> accelerated; // detailed action names given accelerators
};
MenuState &state() {
  static MenuState menu_state;
  return menu_state;
}

struct StandardKind {
  const char *kind;
  const char *word;        // the platform's text; About and Quit add the application's name
  const char *accelerator; // nullptr: this desktop has no shortcut for it
  // The web view answers the editing keys itself, in text fields too: their shortcuts are
  // shown but not taken from it.
  bool bind;
};
constexpr StandardKind kStandard[] = {
    {"about", "About", nullptr, false},       {"quit", "Quit", "<Control>q", true},
    {"cut", "Cut", "<Control>x", false},      {"copy", "Copy", "<Control>c", false},
    {"paste", "Paste", "<Control>v", false},  {"select_all", "Select All", "<Control>a", false},
    {"minimize", "Minimize", nullptr, false}, {"zoom", "Zoom", nullptr, false},
};

const StandardKind *standard_kind(const std::string &kind) {
  for (const auto &entry : kStandard)
    if (kind == entry.kind)
      return &entry;
  return nullptr;
}

std::string detailed(const char *action, const std::string &target) {
  return std::string("app.") + action + "::" + target;
}

void find_web_view(GtkWidget *widget, gpointer found) {
  auto **view = static_cast<WebKitWebView **>(found);
  if (*view)
    return;
  if (WEBKIT_IS_WEB_VIEW(widget))
    *view = WEBKIT_WEB_VIEW(widget);
  else if (GTK_IS_CONTAINER(widget))
    gtk_container_forall(GTK_CONTAINER(widget), find_web_view, found);
}

void run_standard(GtkApplication *app, const std::string &kind) {
  GtkWindow *window = gtk_application_get_active_window(app);
  if (kind == "quit") {
    g_application_quit(G_APPLICATION(app));
  } else if (kind == "about") {
    if (state().on_about)
      state().on_about(window);
  } else if (kind == "minimize") {
    if (window)
      gtk_window_iconify(window);
  } else if (kind == "zoom") {
    if (window && gtk_window_is_maximized(window))
      gtk_window_unmaximize(window);
    else if (window)
      gtk_window_maximize(window);
  } else if (window) {
    // Editing acts on the page of the focused window, as the keys would.
    WebKitWebView *view = nullptr;
    find_web_view(GTK_WIDGET(window), &view);
    const char *command = kind == "cut"          ? WEBKIT_EDITING_COMMAND_CUT
                          : kind == "copy"       ? WEBKIT_EDITING_COMMAND_COPY
                          : kind == "paste"      ? WEBKIT_EDITING_COMMAND_PASTE
                          : kind == "select_all" ? WEBKIT_EDITING_COMMAND_SELECT_ALL
                                                 : nullptr;
    if (view && command)
      webkit_web_view_execute_editing_command(view, command);
  }
}

void on_custom(GSimpleAction *, GVariant *parameter, gpointer) {
  const std::string id = g_variant_get_string(parameter, nullptr);
  if (state().on_click)
    state().on_click(id);
}

void on_standard(GSimpleAction *, GVariant *parameter, gpointer app) {
  run_standard(GTK_APPLICATION(app), g_variant_get_string(parameter, nullptr));
}

// Adds the two actions once; a later menu reuses them with its own handler.
void ensure_actions(GtkApplication *app) {
  if (g_action_map_lookup_action(G_ACTION_MAP(app), kCustomAction))
    return;
  const GActionEntry entries[] = {
      {kCustomAction, on_custom, "s", nullptr, nullptr, {}},
      {kStandardAction, on_standard, "s", nullptr, nullptr, {}},
  };
  g_action_map_add_action_entries(G_ACTION_MAP(app), entries, G_N_ELEMENTS(entries), app);
}

// Keys this desktop's programs also give an item, bound beside the one the menu shows: GTK
// programs move between tabs with Ctrl+PageDown and Ctrl+PageUp as well as Ctrl+Tab.
std::vector<std::string> desktop_keys(const std::string &id) {
  if (id == "window.next_tab")
    return {"<Control>Page_Down"};
  if (id == "window.prev_tab")
    return {"<Control>Page_Up"};
  return {};
}

// GTK matches an accelerator by the keyval that the key press carries, and with Shift held the
// key of "1" carries "exclam" (on a US layout): "<Control><Shift>1" alone would never fire. The
// keyval that Shift gives on this keyboard's layout is bound as well.
std::vector<std::string> accelerators_to_bind(const std::string &accel) {
  std::vector<std::string> out{accel};
  guint key = 0;
  GdkModifierType mods{};
  gtk_accelerator_parse(accel.c_str(), &key, &mods);
  GdkDisplay *display = gdk_display_get_default();
  GdkKeymap *keymap = display ? gdk_keymap_get_for_display(display) : nullptr;
  GdkKeymapKey *keys = nullptr;
  gint count = 0;
  if (!key || !(mods & GDK_SHIFT_MASK) || !keymap ||
      !gdk_keymap_get_entries_for_keyval(keymap, key, &keys, &count))
    return out;
  for (gint i = 0; i < count; ++i) {
    if (keys[i].level != 0)
      continue;
    const GdkKeymapKey shifted{keys[i].keycode, keys[i].group, 1};
    const guint other = gdk_keymap_lookup_key(keymap, &shifted);
    // A letter's capital is matched already: GTK lowers the keyval before it looks.
    if (!other || gdk_keyval_to_lower(other) == key)
      continue;
    gchar *name = gtk_accelerator_name(other, mods);
    if (std::find(out.begin(), out.end(), name) == out.end())
      out.emplace_back(name);
    g_free(name);
  }
  g_free(keys);
  return out;
}

void append_item(GMenu *section, const char *label, const char *action, const std::string &target,
                 const std::string &accel) {
  GRef<GMenuItem> item = GRef<GMenuItem>::adopt(g_menu_item_new(label, nullptr));
  g_menu_item_set_action_and_target_value(item.get(), (std::string("app.") + action).c_str(),
                                          g_variant_new_string(target.c_str()));
  if (!accel.empty())
    g_menu_item_set_attribute(item.get(), "accel", "s", accel.c_str());
  g_menu_append_item(section, item.get());
}

} // namespace

std::string gtk_accelerator(std::string_view accelerator) {
  std::string out;
  std::string_view rest = accelerator;
  for (;;) {
    const auto plus = rest.find('+');
    if (plus == std::string_view::npos || plus + 1 == rest.size())
      break; // the last part is the key (a lone "+" included)
    const auto modifier = rest.substr(0, plus);
    if (modifier == "Ctrl" || modifier == "CmdOrCtrl" || modifier == "Cmd")
      out += "<Control>";
    else if (modifier == "Shift")
      out += "<Shift>";
    else if (modifier == "Alt")
      out += "<Alt>";
    else
      return "";
    rest.remove_prefix(plus + 1);
  }
  if (rest == "Tab")
    return out + "Tab";
  if (rest.size() != 1 || !std::isgraph(static_cast<unsigned char>(rest[0])))
    return "";
  const char key = rest[0];
  if (std::isalnum(static_cast<unsigned char>(key)))
    return out + static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
  // Punctuation goes by its key name: "," is "comma".
  const guint keyval = gdk_unicode_to_keyval(static_cast<guint32>(key));
  const char *name = gdk_keyval_name(keyval);
  return name ? out + name : "";
}

std::vector<std::string> with_mnemonics(const std::vector<std::string> &texts) {
  std::set<char> taken;
  std::vector<std::string> out;
  const auto usable = [&](const std::string &text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    return std::isalnum(c) && !taken.contains(static_cast<char>(std::tolower(c)));
  };
  for (const auto &text : texts) {
    // A capital starting a word, else any word's start, else any letter or digit.
    const auto starts = [&](std::size_t i) { return i == 0 || text[i - 1] == ' '; };
    const auto capital = [&](std::size_t i) {
      return starts(i) && std::isupper(static_cast<unsigned char>(text[i]));
    };
    std::size_t pick = std::string::npos;
    for (const auto &wanted :
         {std::function<bool(std::size_t)>(capital), std::function<bool(std::size_t)>(starts),
          std::function<bool(std::size_t)>([](std::size_t) { return true; })})
      for (std::size_t i = 0; i < text.size() && pick == std::string::npos; ++i)
        if (wanted(i) && usable(text, i))
          pick = i;
    std::string label;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (i == pick) {
        label += '_';
        taken.insert(static_cast<char>(std::tolower(static_cast<unsigned char>(text[i]))));
      }
      label += text[i];
      if (text[i] == '_')
        label += '_'; // shown as itself
    }
    out.push_back(std::move(label));
  }
  return out;
}

GRef<GMenu> menu_model(const std::vector<base::MenuItem> &menus, const std::string &app_name) {
  auto bar = GRef<GMenu>::adopt(g_menu_new());
  std::vector<const base::MenuItem *> submenus;
  std::vector<std::string> titles;
  for (const auto &menu : menus) {
    if (menu.kind == base::MenuItem::Kind::Submenu) {
      submenus.push_back(&menu);
      titles.push_back(menu.text);
    }
  }
  const auto title_labels = with_mnemonics(titles);
  for (std::size_t m = 0; m < submenus.size(); ++m) {
    const auto &menu = *submenus[m];
    // The rows that show, each with its text, action, target and key.
    struct Row {
      bool separator;
      std::string text;
      const char *action = nullptr;
      std::string target, accel;
    };
    std::vector<Row> rows;
    std::vector<std::string> texts;
    for (const auto &item : menu.items) {
      switch (item.kind) {
      case base::MenuItem::Kind::Separator:
        rows.push_back({true, ""});
        break;
      case base::MenuItem::Kind::Custom:
        rows.push_back(
            {false, item.text, kCustomAction, item.id, gtk_accelerator(item.accelerator)});
        texts.push_back(item.text);
        break;
      case base::MenuItem::Kind::Standard:
        if (const auto *kind = standard_kind(item.id)) {
          std::string text = kind->word;
          if (item.id == "about" || item.id == "quit")
            text += " " + app_name;
          rows.push_back(
              {false, text, kStandardAction, item.id, kind->accelerator ? kind->accelerator : ""});
          texts.push_back(text);
        }
        break;
      case base::MenuItem::Kind::Submenu:
        break; // one level of submenus is all the bar has
      }
    }
    const auto labels = with_mnemonics(texts);
    auto submenu = GRef<GMenu>::adopt(g_menu_new());
    auto section = GRef<GMenu>::adopt(g_menu_new());
    const auto close_section = [&] {
      if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) == 0)
        return;
      g_menu_append_section(submenu.get(), nullptr, G_MENU_MODEL(section.get()));
      section = GRef<GMenu>::adopt(g_menu_new());
    };
    std::size_t next = 0;
    for (const auto &row : rows) {
      if (row.separator)
        close_section();
      else
        append_item(section.get(), labels[next++].c_str(), row.action, row.target, row.accel);
    }
    close_section();
    g_menu_append_submenu(bar.get(), title_labels[m].c_str(), G_MENU_MODEL(submenu.get()));
  }
  return bar;
}

void install_menu(GtkApplication *app, const std::vector<base::MenuItem> &menus,
                  std::function<void(const std::string &)> on_click,
                  std::function<void(GtkWindow *parent)> on_about) {
  ensure_actions(app);
  auto &menu = state();
  // The menu set before goes first, accelerators included.
  gtk_application_set_menubar(app, nullptr);
  const char *none[] = {nullptr};
  for (const auto &name : menu.accelerated)
    gtk_application_set_accels_for_action(app, name.c_str(), none);
  menu.accelerated.clear();
  menu.on_click = std::move(on_click);
  menu.on_about = std::move(on_about);

  const char *name = g_get_application_name();
  const auto model = menu_model(menus, name ? name : "");
  // Setting the bar binds the key shown on each item to its action, and that alone: the keys
  // are bound anew after it, so the editing items' keys stay with the web view and a shifted
  // digit also answers to the keyval its key sends.
  gtk_application_set_menubar(app, G_MENU_MODEL(model.get()));
  for (const auto &submenu : menus) {
    for (const auto &item : submenu.items) {
      std::vector<std::string> keys; // none: the action takes no key
      std::string action;
      if (item.kind == base::MenuItem::Kind::Custom) {
        action = detailed(kCustomAction, item.id);
        if (const auto accel = gtk_accelerator(item.accelerator); !accel.empty())
          keys = accelerators_to_bind(accel); // the first is the one the menu shows
        for (auto &extra : desktop_keys(item.id))
          keys.push_back(std::move(extra));
      } else if (const auto *kind = item.kind == base::MenuItem::Kind::Standard
                                        ? standard_kind(item.id)
                                        : nullptr) {
        action = detailed(kStandardAction, item.id);
        if (kind->bind && kind->accelerator)
          keys.emplace_back(kind->accelerator);
      } else {
        continue;
      }
      std::vector<const char *> accels;
      for (const auto &key : keys)
        accels.push_back(key.c_str());
      accels.push_back(nullptr);
      gtk_application_set_accels_for_action(app, action.c_str(), accels.data());
      if (!keys.empty())
        menu.accelerated.push_back(action);
    }
  }
  // A window takes the application's bar when it is realised, and again when the setting that
  // says whether the desktop shows it changes: that notice brings open windows up to date.
  for (GList *it = gtk_application_get_windows(app); it; it = it->next) {
    if (GTK_IS_APPLICATION_WINDOW(it->data))
      g_object_notify(G_OBJECT(gtk_widget_get_settings(GTK_WIDGET(it->data))),
                      "gtk-shell-shows-menubar");
  }
}

} // namespace ozt::desktop
