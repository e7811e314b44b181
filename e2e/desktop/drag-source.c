// A small window at the top left of the screen whose button drags the files named on the
// command line, as a file manager would; the desktop tests drop them on the program's windows.
#include <gtk/gtk.h>

static char **uris;

static void give(GtkWidget *w, GdkDragContext *c, GtkSelectionData *data, guint info, guint t,
                 gpointer p) {
  gtk_selection_data_set_uris(data, uris);
}

static gboolean ready(gpointer p) {
  g_print("ready\n");
  return G_SOURCE_REMOVE;
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  uris = g_new0(char *, argc);
  for (int i = 1; i < argc; ++i)
    uris[i - 1] = g_filename_to_uri(argv[i], NULL, NULL);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 120, 80);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget *button = gtk_button_new_with_label("drag");
  GtkTargetList *targets = gtk_target_list_new(NULL, 0);
  gtk_target_list_add_uri_targets(targets, 0);
  gtk_drag_source_set(button, GDK_BUTTON1_MASK, NULL, 0, GDK_ACTION_COPY);
  gtk_drag_source_set_target_list(button, targets);
  g_signal_connect(button, "drag-data-get", G_CALLBACK(give), NULL);
  gtk_container_add(GTK_CONTAINER(window), button);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  g_timeout_add(300, ready, NULL);
  gtk_main();
  return 0;
}
