#pragma once

#include <gtk/gtk.h>

namespace ozt::desktop {

// GTK's own text fields stop blinking their caret once gtk-cursor-blink-timeout seconds pass
// without input, so that a window at rest draws nothing. WebKit follows gtk-cursor-blink but
// not the timeout, so a focused field in a page would redraw its view twice a second for ever;
// this applies the timeout through `settings`, which WebKit passes on to its pages. Main thread.
class CaretRest {
public:
  explicit CaretRest(GtkSettings *settings);
  ~CaretRest();
  CaretRest(const CaretRest &) = delete;
  CaretRest &operator=(const CaretRest &) = delete;

  // Input came: the caret blinks again until the timeout passes without more. Does nothing
  // when the desktop asks for a caret that never blinks.
  void wake();

private:
  static gboolean rest(gpointer self);

  GtkSettings *settings_;
  bool blinks_;
  guint timeout_s_;
  guint timer_ = 0;
};

// The program's, on the default screen's settings.
CaretRest &program_caret_rest();

} // namespace ozt::desktop
