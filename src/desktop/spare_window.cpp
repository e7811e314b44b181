// The spare: one hidden window whose page has loaded its code while the program was at rest, so
// that the next item window shows its item without waiting for a new web process and its scripts.
#include "desktop/bridge.hpp"
#include "desktop/gtk_shell.hpp"
#include "desktop/schemes.hpp"
#include "desktop/web_view.hpp"

namespace ozt::desktop {
namespace {

// The program counts as at rest after this long without a new window or a page's call.
constexpr auto kQuiet = std::chrono::milliseconds(1000);
// A page that keeps calling (a running timer, a long upload) holds the spare back this many
// quiet periods at most.
constexpr int kMostWaits = 10;

void on_spare_load(WebKitWebView *view, WebKitLoadEvent event, GtkShell *shell) {
  if (ShellWindow *w = shell->find(view))
    shell->spare_loaded(*w, event == WEBKIT_LOAD_FINISHED);
}

} // namespace

void GtkShell::note_activity() { last_activity_ = std::chrono::steady_clock::now(); }

void GtkShell::schedule_spare() {
  if (!options_.spare || spare_ || spare_timer_)
    return;
  spare_waits_ = 0;
  spare_timer_ = g_timeout_add_full(G_PRIORITY_LOW, static_cast<guint>(kQuiet.count()),
                                    &GtkShell::spare_due, this, nullptr);
}

gboolean GtkShell::spare_due(gpointer data) {
  auto *self = static_cast<GtkShell *>(data);
  const auto since = std::chrono::steady_clock::now() - self->last_activity_;
  if (since < kQuiet && self->spare_waits_ < kMostWaits) {
    ++self->spare_waits_;
    return G_SOURCE_CONTINUE;
  }
  self->spare_timer_ = 0;
  self->make_spare();
  return G_SOURCE_REMOVE;
}

void GtkShell::make_spare() {
  if (spare_ || !options_.spare)
    return;
  auto built = build(*options_.spare, true, false, true);
  if (!built)
    return; // no spare: windows are built as they are asked for
  spare_ = *built;
  spare_ready_ = false;
  g_signal_connect(spare_->view, "load-changed", G_CALLBACK(on_spare_load), this);
}

void GtkShell::spare_loaded(ShellWindow &window, bool loaded) {
  if (&window == spare_)
    spare_ready_ = loaded;
}

ShellWindow *GtkShell::take_spare(const base::WindowSpec &spec) {
  if (!spare_ || !spare_ready_)
    return nullptr;
  ShellWindow &w = *spare_;
  spare_ = nullptr;
  spare_ready_ = false;
  g_signal_handlers_disconnect_by_func(w.view, reinterpret_cast<gpointer>(on_spare_load), this);

  w.spare = false;
  w.describe(spec);
  gtk_window_set_title(w.window, spec.title.c_str());
  gtk_window_set_application(w.window, app_.get());
  size_view(w, spec);
  add_bridge_script(w);
  // Events from now on, as a window built now would get them; none sent before reach it.
  events_->add_window(w.serial);
  note_activity();

  // The page learns its label and address, then renders the view the address names; a page
  // that does not take them (its start failed) is replaced by the window's page loaded anew.
  const std::string uri = std::string(kAppOrigin) + "/" + spec.url;
  std::string script = "!!(window.__ozt&&window.__ozt.__become(";
  write_json_string(script, w.label);
  script += ',';
  write_json_string(script, uri);
  script += "))";
  evaluate_then_value(w, script, [this, serial = w.serial, uri](bool taken) {
    if (taken)
      return;
    for (const auto &candidate : windows_) {
      if (candidate->serial == serial)
        webkit_web_view_load_uri(candidate->view, uri.c_str());
    }
  });
  show(w);
  schedule_spare();
  return &w;
}

} // namespace ozt::desktop
