#include "desktop/about.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "app/menu.hpp"
#include "desktop/gtk_shell.hpp"
#include "desktop/shell_ops.hpp"

namespace ozt::desktop {
namespace {

void drain() {
  while (gtk_events_pending())
    gtk_main_iteration();
}

std::vector<GtkAboutDialog *> about_windows() {
  std::vector<GtkAboutDialog *> out;
  GList *all = gtk_window_list_toplevels();
  for (GList *it = all; it; it = it->next)
    if (GTK_IS_ABOUT_DIALOG(it->data))
      out.push_back(GTK_ABOUT_DIALOG(it->data));
  g_list_free(all);
  return out;
}

struct Rgb {
  int r, g, b;
};
Rgb pixel(GdkPixbuf *pixbuf, int x, int y) {
  const guchar *p = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) +
                    x * gdk_pixbuf_get_n_channels(pixbuf);
  return {p[0], p[1], p[2]};
}

TEST(About, TheMenuItemShowsTheNameVersionAndIconTheShellReports) {
  if (!std::getenv("DISPLAY") || !gtk_init_check(nullptr, nullptr))
    GTEST_SKIP() << "needs a display (scripts/test gives one)";
  drive::Scope scope; // outlives the shell, which borrows it
  std::optional<GtkShell> shell;
  shell.emplace(base::make_app_context(), ShellHandlers{}, scope, ShellOptions{});
  GError *error = nullptr; // runs its startup, which the menu bar needs
  ASSERT_TRUE(g_application_register(G_APPLICATION(shell->application()), nullptr, &error))
      << error->message;
  const auto menus = app::build_menu();
  ASSERT_TRUE(menus.has_value());
  shell->set_menu(*menus, [](const std::string &) {});

  // The version the settings window shows is the one the page asks the shell for.
  register_app_ops();
  ShellWindow caller;
  std::optional<base::Reply> version;
  (*find_shell_op("app.version"))(
      ShellOpCall{*shell, caller, "prefs", Json::object(), [&](base::Reply r) { version = r; }});
  ASSERT_TRUE(version && version->ok && version->value.is_string());
  EXPECT_FALSE(version->value.get<std::string>().empty());

  for (int click = 0; click < 2; ++click) // a second click brings back the same window
    g_action_group_activate_action(G_ACTION_GROUP(shell->application()), "ozt-standard",
                                   g_variant_new_string("about"));
  drain();
  const auto open = about_windows();
  ASSERT_EQ(open.size(), 1u);
  GtkAboutDialog *about = open[0];
  EXPECT_STREQ(gtk_about_dialog_get_program_name(about), "Brivel OZT");
  EXPECT_EQ(gtk_about_dialog_get_version(about) ? gtk_about_dialog_get_version(about) : "",
            version->value.get<std::string>());

  // The icon is the brand's badge: its navy field with the white ring of the "O" on it.
  GdkPixbuf *logo = gtk_about_dialog_get_logo(about);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(logo), 128);
  EXPECT_EQ(gdk_pixbuf_get_height(logo), 128);
  const Rgb field = pixel(logo, 3, 64), ring = pixel(logo, 13, 64);
  EXPECT_EQ(field.r, 0x2a);
  EXPECT_EQ(field.g, 0x40);
  EXPECT_EQ(field.b, 0x53);
  EXPECT_GT(ring.r + ring.g + ring.b, 3 * 230);

  gtk_widget_destroy(GTK_WIDGET(about));
  drain();
  EXPECT_TRUE(about_windows().empty());
}

} // namespace
} // namespace ozt::desktop
