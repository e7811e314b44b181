/*
 * Turns GTK's blink setting on at input and off again after a quiet spell, through one timer that
 * each `wake` replaces and `rest` clears.
 */
#include "desktop/caret_rest.hpp"

namespace ozt::desktop {

CaretRest::CaretRest(GtkSettings *settings) : settings_(GTK_SETTINGS(g_object_ref(settings))) {
  gboolean blink = FALSE;
  gint timeout = 0;
  g_object_get(settings_, "gtk-cursor-blink", &blink, "gtk-cursor-blink-timeout", &timeout,
               nullptr);
  // Read once, here, because `rest` writes the same property: read later, a resting caret would
  // look like one set never to blink.
  blinks_ = blink && timeout > 0;
  timeout_s_ = timeout > 0 ? static_cast<guint>(timeout) : 10;
}

CaretRest::~CaretRest() {
  if (timer_)
    g_source_remove(timer_);
  g_object_unref(settings_);
}

void CaretRest::wake() {
  if (!blinks_)
    return;
  if (timer_)
    g_source_remove(timer_);
  else
    g_object_set(settings_, "gtk-cursor-blink", TRUE, nullptr);
  timer_ = g_timeout_add_seconds(timeout_s_, &CaretRest::rest, this);
}

gboolean CaretRest::rest(gpointer self) {
  auto *caret = static_cast<CaretRest *>(self);
  // The source ends with this return; a stale id would make `wake` skip turning the blinking on
  // again.
  caret->timer_ = 0;
  g_object_set(caret->settings_, "gtk-cursor-blink", FALSE, nullptr);
  return G_SOURCE_REMOVE;
}

CaretRest &program_caret_rest() {
  // Kept for the process's life, like the windows whose input wakes it.
  static auto *caret = new CaretRest(gtk_settings_get_default());
  return *caret;
}

} // namespace ozt::desktop
