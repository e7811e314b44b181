/*
 * Draws the embedded SVG icon and shows it in a single About dialog. The dialog's pointer is kept
 * from creation until its destroy signal, so a repeated request finds the open window instead of
 * building another.
 */
#include "desktop/about.hpp"

#include <string>

namespace ozt::desktop {

namespace {

constexpr const char *kIconAsset = "/brand/brivel-ozt-icon.svg";
constexpr int kAboutIconPixels = 128;

// The About window while it is open. Main thread only.
GtkWidget *open_about = nullptr;

} // namespace

GRef<GdkPixbuf> app_icon(const base::AssetTable &assets, int size) {
  const auto svg = assets.get(kIconAsset);
  if (!svg)
    return {};
  auto loader = GRef<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new_with_type("svg", nullptr));
  if (!loader) // no SVG loader on this system
    return {};
  // Set before the first write, because the loader ignores a size given once it has prepared the
  // image.
  gdk_pixbuf_loader_set_size(loader.get(), size, size);
  const bool drawn =
      gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar *>(svg->data()),
                              svg->size(), nullptr) &&
      gdk_pixbuf_loader_close(loader.get(), nullptr);
  GdkPixbuf *pixbuf = drawn ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  if (!pixbuf) {
    gdk_pixbuf_loader_close(loader.get(), nullptr); // a second close only reports the first
    return {};
  }
  // The loader releases its own reference on return, so the caller's handle needs one of its own.
  return GRef<GdkPixbuf>::adopt(GDK_PIXBUF(g_object_ref(pixbuf))); // the loader's is borrowed
}

void show_about(const base::AppContext &context, GtkWindow *parent) {
  if (open_about) {
    gtk_window_present(GTK_WINDOW(open_about));
    return;
  }
  GtkWidget *dialog = gtk_about_dialog_new();
  auto *about = GTK_ABOUT_DIALOG(dialog);
  gtk_about_dialog_set_program_name(about, context.package.name.c_str());
  gtk_about_dialog_set_version(about, context.package.version.c_str());
  if (const auto icon = app_icon(context.assets, kAboutIconPixels))
    gtk_about_dialog_set_logo(about, icon.get());
  gtk_window_set_title(GTK_WINDOW(dialog), ("About " + context.package.name).c_str());
  if (parent)
    gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  // Every response, including Close, destroys the dialog.
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  // Also runs when the parent's destruction takes the dialog with it; without the reset, the next
  // request would present a freed widget.
  g_signal_connect(dialog, "destroy",
                   G_CALLBACK(+[](GtkWidget *, gpointer) { open_about = nullptr; }), nullptr);
  open_about = dialog;
  gtk_window_present(GTK_WINDOW(dialog));
}

} // namespace ozt::desktop
