/*
 * Checks the desktop menu from its text to its key presses. The first tests cover the parts:
 * accelerators rewritten in GTK's notation, the GMenu model rendered from the application's menu,
 * and the mnemonic letters chosen for a group of labels. The last one installs the menu in a real
 * GtkApplication, sends made-up key events to a window and records the ids that the click callback
 * receives. That test needs a display, while the others work on strings and menu models.
 */
#include "desktop/menu.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/menu.hpp"

namespace ozt::desktop {
namespace {

// Names GTK spells differently are translated, such as "," to comma and the second "+" of "Ctrl++"
// to plus. An unknown modifier or key gives an empty string, not a partial accelerator.
TEST(GtkAccelerator, WritesTheMenusAcceleratorsInGtksNotation) {
  const struct {
    const char *in, *want;
  } cases[] = {
      {"Ctrl+Shift+O", "<Control><Shift>o"},
      {"Ctrl+,", "<Control>comma"},
      {"Ctrl+Alt+0", "<Control><Alt>0"},
      {"Ctrl+Shift+Tab", "<Control><Shift>Tab"},
      {"CmdOrCtrl+K", "<Control>k"},
      {"Ctrl++", "<Control>plus"},
      {"", ""},
      {"Hyper+X", ""},
      {"Ctrl+F13", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.in);
    const std::string got = gtk_accelerator(c.in);
    EXPECT_EQ(got, c.want);
    if (!got.empty()) { // GTK reads back what it is given
      guint key = 0;
      GdkModifierType mods{};
      gtk_accelerator_parse(got.c_str(), &key, &mods);
      EXPECT_NE(key, 0u);
    }
  }
}

struct Entry {
  std::string label, action, target, accel;
};

// The entries of one submenu in order, sections flattened with a "-" entry between them.
std::vector<Entry> entries_of(GMenuModel *submenu) {
  std::vector<Entry> out;
  for (int s = 0; s < g_menu_model_get_n_items(submenu); ++s) {
    // The link comes back as a new reference, released at the end of the loop body. It is null for
    // an item that is not a section.
    GMenuModel *section = g_menu_model_get_item_link(submenu, s, G_MENU_LINK_SECTION);
    if (!section)
      continue;
    if (s > 0)
      out.push_back({"-", "", "", ""});
    for (int i = 0; i < g_menu_model_get_n_items(section); ++i) {
      Entry e;
      // The "s" format hands over a copy to free. The pointer is reset to null before each lookup,
      // so an absent attribute leaves the entry's field empty and g_free gets null.
      gchar *text = nullptr;
      if (g_menu_model_get_item_attribute(section, i, G_MENU_ATTRIBUTE_LABEL, "s", &text))
        e.label = text;
      g_free(text);
      text = nullptr;
      if (g_menu_model_get_item_attribute(section, i, G_MENU_ATTRIBUTE_ACTION, "s", &text))
        e.action = text;
      g_free(text);
      text = nullptr;
      if (g_menu_model_get_item_attribute(section, i, G_MENU_ATTRIBUTE_TARGET, "s", &text))
        e.target = text;
      g_free(text);
      text = nullptr;
      if (g_menu_model_get_item_attribute(section, i, "accel", "s", &text))
        e.accel = text;
      g_free(text);
      out.push_back(e);
    }
    g_object_unref(section);
  }
  return out;
}

TEST(MenuModel, RendersEverySubmenuWithItsActionsAndAccelerators) {
  const auto menus = app::build_menu();
  ASSERT_TRUE(menus.has_value());
  const auto model = menu_model(*menus, "Brivel OZT");
  GMenuModel *bar = G_MENU_MODEL(model.get());
  ASSERT_EQ(g_menu_model_get_n_items(bar), 7);

  std::vector<std::string> titles;
  int customs = 0;
  for (int m = 0; m < 7; ++m) {
    gchar *title = nullptr;
    ASSERT_TRUE(g_menu_model_get_item_attribute(bar, m, G_MENU_ATTRIBUTE_LABEL, "s", &title));
    titles.push_back(title);
    g_free(title);
    GMenuModel *submenu = g_menu_model_get_item_link(bar, m, G_MENU_LINK_SUBMENU);
    ASSERT_NE(submenu, nullptr);
    // Custom items share this one action and differ by target, so counting the action counts them.
    // Standard items such as About use another.
    for (const auto &e : entries_of(submenu))
      customs += e.action == "app.ozt-menu";
    if (m == 0) {
      const auto app = entries_of(submenu);
      // Three items and two separators: About at 0, Settings at 2 and Quit at 4.
      ASSERT_EQ(app.size(), 5u);
      EXPECT_EQ(app[0].label, "_About Brivel OZT");
      EXPECT_EQ(app[0].action, "app.ozt-standard");
      EXPECT_EQ(app[2].label, "_Settings…");
      EXPECT_EQ(app[2].target, "app.preferences");
      EXPECT_EQ(app[2].accel, "<Control>comma");
      EXPECT_EQ(app[4].label, "_Quit Brivel OZT");
      EXPECT_EQ(app[4].accel, "<Control>q");
    }
    if (m == 2) {
      const auto edit = entries_of(submenu);
      ASSERT_EQ(edit.size(), 9u);
      EXPECT_EQ(edit[0].target, "edit.undo");
      EXPECT_EQ(edit[1].accel, "<Control><Shift>z");
      EXPECT_EQ(edit[2].label, "-");
      EXPECT_EQ(edit[4].label, "C_opy"); // Cut took the C
      EXPECT_EQ(edit[4].target, "copy");
      EXPECT_EQ(edit[8].target, "edit.find");
    }
    g_object_unref(submenu);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"_Brivel OZT", "_File", "_Edit", "_View", "_Case",
                                              "_Window", "_Help"}));
  // The total over all seven menus, so adding or removing a custom item in the application's menu
  // changes it.
  EXPECT_EQ(customs, 30);
}

// Keys are handed out in order, trying the first letter, then the starts of later words, then
// letters inside. With C taken by "Close Tab", "Close Window" moves on to W, while "Cases" has no
// second word and falls back to its a. A literal underscore is doubled, because GTK would read a
// single one as a mnemonic mark.
TEST(WithMnemonics, MarksEachTextWithAKeyNoTextBeforeItTook) {
  const struct {
    const char *name;
    std::vector<std::string> texts, want;
  } cases[] = {
      {"first letters", {"File", "Edit", "View"}, {"_File", "_Edit", "_View"}},
      {"a capital starting a later word",
       {"Close Tab", "Close Window", "Cases"},
       {"_Close Tab", "Close _Window", "C_ases"}},
      {"case does not matter", {"Reports…", "read in"}, {"_Reports…", "read _in"}},
      {"a letter inside a word when every start is taken",
       {"Show or Hide", "Show Sidebar"},
       {"_Show or Hide", "S_how Sidebar"}},
      {"a text without letters goes unmarked", {"ab", "ba", "-"}, {"_ab", "_ba", "-"}},
      {"an underscore shows as itself", {"snake_case"}, {"_snake__case"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(with_mnemonics(c.texts), c.want);
  }
}

// Presses a key with Ctrl (or `held`) and Shift in `window` as the keyboard would send it: the
// keyval that the key's level gives on this display's layout. Answers whether a key fired.
bool press(GtkWidget *window, guint base_keyval, bool shift,
           GdkModifierType held = GDK_CONTROL_MASK) {
  GdkKeymap *keymap = gdk_keymap_get_for_display(gtk_widget_get_display(window));
  GdkKeymapKey *keys = nullptr;
  gint count = 0;
  // The layout has no key for this keyval, so nothing can be pressed.
  if (!gdk_keymap_get_entries_for_keyval(keymap, base_keyval, &keys, &count))
    return false;
  GdkKeymapKey key = keys[0];
  g_free(keys);
  // Level 1 is the shifted symbol. On a US layout the 1 key with Shift therefore sends exclam and
  // not 1, which is the case an accelerator such as Ctrl+Shift+1 has to survive.
  key.level = shift ? 1 : 0;
  GdkEvent *event = gdk_event_new(GDK_KEY_PRESS);
  // gdk_event_free drops a reference to the window, so the event needs one of its own.
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  event->key.keyval = gdk_keymap_lookup_key(keymap, &key);
  event->key.hardware_keycode = static_cast<guint16>(key.keycode);
  event->key.group = static_cast<guint8>(key.group);
  event->key.state = static_cast<GdkModifierType>(held | (shift ? GDK_SHIFT_MASK : 0));
  const bool fired = gtk_window_activate_key(GTK_WINDOW(window), &event->key);
  gdk_event_free(event);
  return fired;
}

TEST(InstallMenu, FiresTheCustomItemsFromTheKeysTheirAcceleratorsName) {
  if (!std::getenv("DISPLAY") || !gtk_init_check(nullptr, nullptr))
    GTEST_SKIP() << "needs a display (scripts/test gives one)";
  const auto menus = app::build_menu();
  ASSERT_TRUE(menus.has_value());
  // A non-unique application does not claim its id on the session bus, so a running instance
  // cannot take over the registration.
  GtkApplication *app = gtk_application_new("ved.udazidori.menutest", G_APPLICATION_NON_UNIQUE);
  ASSERT_TRUE(g_application_register(G_APPLICATION(app), nullptr, nullptr)); // runs its startup
  std::vector<std::string> clicked;
  install_menu(
      app, *menus, [&](const std::string &id) { clicked.push_back(id); }, [](GtkWindow *) {});
  GtkWidget *window = gtk_application_window_new(app);
  // Realizing creates the GdkWindow that press puts in its events. The window need not be on
  // screen yet.
  gtk_widget_realize(window);

  // Shift turns the digit keys into other keyvals; letters, Tab and plain digits stay. The tab
  // items also answer to the desktop's Ctrl+PageDown and Ctrl+PageUp.
  const struct {
    guint keyval;
    bool shift;
  } keys[] = {{GDK_KEY_1, true},   {GDK_KEY_5, true},          {GDK_KEY_e, true},
              {GDK_KEY_Tab, true}, {GDK_KEY_0, false},         {GDK_KEY_comma, false},
              {GDK_KEY_k, false},  {GDK_KEY_Page_Down, false}, {GDK_KEY_Page_Up, false}};
  for (const auto &k : keys) {
    SCOPED_TRACE(gdk_keyval_name(k.keyval));
    EXPECT_TRUE(press(window, k.keyval, k.shift));
  }
  // The clicks must match the presses one for one and in order. Shift+Tab and Page_Up both give
  // window.prev_tab, so that id appears twice.
  EXPECT_EQ(clicked,
            (std::vector<std::string>{"case.overview", "case.timeline", "case.evidence",
                                      "window.prev_tab", "view.navigator", "app.preferences",
                                      "edit.find", "window.next_tab", "window.prev_tab"}));
  // The editing keys shown beside Cut, Copy, Paste and Select All stay with the web view.
  for (const guint keyval : {GDK_KEY_x, GDK_KEY_c, GDK_KEY_v, GDK_KEY_a}) {
    // Not firing here means the window leaves the key unhandled, free to reach the focused widget.
    SCOPED_TRACE(gdk_keyval_name(keyval));
    EXPECT_FALSE(press(window, keyval, false));
  }

  // Alt with a menu's key opens that menu from the bar.
  gtk_widget_show_all(window);
  for (int i = 0; i < 200 && !gtk_widget_get_mapped(window); ++i)
    gtk_main_iteration_do(FALSE) || (g_usleep(5000), true);
  EXPECT_TRUE(press(window, GDK_KEY_f, false, GDK_MOD1_MASK));
  while (gtk_events_pending())
    gtk_main_iteration();
  std::vector<std::string> shown; // the first item of each menu that popped up
  GList *all = gtk_window_list_toplevels();
  for (GList *it = all; it; it = it->next) {
    GtkWidget *child = gtk_bin_get_child(GTK_BIN(it->data));
    // GTK puts a popped-up menu in a toplevel of its own with the GtkMenu as its child, which
    // tells it apart from the application window.
    if (!gtk_widget_get_visible(GTK_WIDGET(it->data)) || !child || !GTK_IS_MENU(child))
      continue;
    GList *items = gtk_container_get_children(GTK_CONTAINER(child));
    if (items && GTK_IS_MENU_ITEM(items->data))
      shown.emplace_back(gtk_menu_item_get_label(GTK_MENU_ITEM(items->data)));
    g_list_free(items);
  }
  g_list_free(all);
  // Exactly one menu may be open, the File menu, known by its first item.
  EXPECT_EQ(shown, std::vector<std::string>{"_Cases"});

  gtk_widget_destroy(window);
  g_object_unref(app);
}

} // namespace
} // namespace ozt::desktop
