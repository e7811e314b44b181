/*
 * Checks how the application's menu is turned into a GTK menu model. The first test covers the
 * accelerator notation alone, with GTK's own parser as a second judge. The other builds the real
 * menu, renders it with menu_model and walks the result through entries_of, which flattens each
 * submenu into plain rows that can be compared by index.
 */
#include "platform/gtk/menu.hpp"

#include <gtest/gtest.h>

#include "app/menu.hpp"

namespace ozt::platform::gtk {
namespace {

TEST(GtkAccelerator, WritesTheMenusAcceleratorsInGtksNotation) {
  const struct {
    // Letters become lower case and punctuation takes its key name; in "Ctrl++" the second plus is
    // the key itself. An unknown modifier or key gives an empty string, not a partial accelerator.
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
      // GTK sets the key to 0 when it cannot parse the text.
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
  // The items directly under a submenu are links to sections; the entries themselves sit one level
  // further down.
  for (int s = 0; s < g_menu_model_get_n_items(submenu); ++s) {
    GMenuModel *section = g_menu_model_get_item_link(submenu, s, G_MENU_LINK_SECTION);
    if (!section)
      continue;
    if (s > 0)
      out.push_back({"-", "", "", ""});
    for (int i = 0; i < g_menu_model_get_n_items(section); ++i) {
      Entry e;
      gchar *text = nullptr;
      if (g_menu_model_get_item_attribute(section, i, G_MENU_ATTRIBUTE_LABEL, "s", &text))
        e.label = text;
      g_free(text);
      // Reset after the free because a missing attribute leaves text untouched: the next g_free
      // would otherwise free the old string again. A field whose attribute is missing stays empty.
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
    // g_menu_model_get_item_link hands over a reference, which is released here; the submenu links
    // in the test below are treated alike.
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
    // Adds 1 for each entry with the custom items' action; separators and standard items add 0.
    for (const auto &e : entries_of(submenu))
      customs += e.action == "app.ozt-menu";
    if (m == 0) {
      const auto app = entries_of(submenu);
      // Separators count as entries: About, "-", Settings, "-", Quit, which is why the indexes
      // below are 0, 2 and 4.
      ASSERT_EQ(app.size(), 5u);
      EXPECT_EQ(app[0].label, "About Brivel OZT");
      EXPECT_EQ(app[0].action, "app.ozt-standard");
      EXPECT_EQ(app[2].label, "Settings…");
      EXPECT_EQ(app[2].target, "app.preferences");
      EXPECT_EQ(app[2].accel, "<Control>comma");
      EXPECT_EQ(app[4].label, "Quit Brivel OZT");
      EXPECT_EQ(app[4].accel, "<Control>q");
    }
    if (m == 2) {
      const auto edit = entries_of(submenu);
      // Two entries, a separator, four standard ones, a separator and Find: 2 + 1 + 4 + 1 + 1 = 9.
      ASSERT_EQ(edit.size(), 9u);
      EXPECT_EQ(edit[0].target, "edit.undo");
      EXPECT_EQ(edit[1].accel, "<Control><Shift>z");
      EXPECT_EQ(edit[2].label, "-");
      EXPECT_EQ(edit[4].label, "Copy");
      EXPECT_EQ(edit[4].target, "copy");
      EXPECT_EQ(edit[8].target, "edit.find");
    }
    g_object_unref(submenu);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Brivel OZT", "File", "Edit", "View", "Case",
                                              "Window", "Help"}));
  EXPECT_EQ(customs, 30);
}

} // namespace
} // namespace ozt::platform::gtk
