#include "desktop/gtk_shell.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <gdk/gdkx.h>

#include "base/session_dir.hpp"
#include "desktop/about.hpp"
#include "desktop/menu.hpp"
#include "desktop/page_fonts.hpp"
#include "desktop/placement.hpp"
#include "desktop/schemes.hpp"
#include "desktop/web_view.hpp"
#include "platform/launcher.hpp"

namespace ozt::desktop {

using platform::data_dir_for;
using platform::open_with_system;

namespace {

// A closure queued for the main loop.
gboolean run_queued(gpointer data) {
  auto *fn = static_cast<std::function<void()> *>(data);
  (*fn)();
  return G_SOURCE_REMOVE;
}

void free_queued(gpointer data) { delete static_cast<std::function<void()> *>(data); }

// Window verbs touch GTK: a call from another thread is a bug that debug builds stop at once
// (and name) instead of leaving it to corrupt the toolkit now and then.
void expect_main_thread([[maybe_unused]] const GtkShell &shell, [[maybe_unused]] const char *verb) {
#ifndef NDEBUG
  if (!shell.on_main_thread()) {
    std::fprintf(stderr, "GtkShell::%s called off the main thread\n", verb);
    std::abort();
  }
#endif
}

// A window manager that guards against focus stealing refuses a request without a time (it
// only marks the window); the X server's time now says the request is the user's latest.
void present_now(GtkWindow *window) {
  GdkWindow *surface = gtk_widget_get_window(GTK_WIDGET(window));
  if (surface && GDK_IS_X11_WINDOW(surface))
    gtk_window_present_with_time(window, gdk_x11_get_server_time(surface));
  else
    gtk_window_present(window);
}

void on_first_load(WebKitWebView *view, WebKitLoadEvent event, GtkShell *shell) {
  if (event != WEBKIT_LOAD_FINISHED)
    return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_first_load), shell);
  shell->schedule_spare();
}

[[noreturn]] void fatal_setup(const std::string &text) {
  std::fprintf(stderr, "Failed to setup app: %s\n", text.c_str());
  std::fflush(stderr);
  std::_Exit(101);
}

} // namespace

GtkShell::GtkShell(base::AppContext context, ShellHandlers handlers, drive::Scope &scope,
                   ShellOptions options)
    : context_(std::move(context)), handlers_(std::move(handlers)), scope_(scope),
      options_(options), main_thread_(std::this_thread::get_id()) {
  prepare_page_font_sheet(); // while the web context is made
  csp_ = context_.csp_header();
  // The session directories of the asset scope, also in their canonical form: the scope
  // compares canonical paths, and the temp directory may sit behind a link.
  const auto temp = base::system_temp_dir();
  for (const auto &pattern : context_.resolved_asset_scope(temp))
    scope_.allow_pattern(pattern);
  std::error_code ec;
  if (const auto canonical = std::filesystem::canonical(temp, ec); !ec && canonical != temp) {
    for (const auto &pattern : context_.resolved_asset_scope(canonical))
      scope_.allow_pattern(pattern);
  }

  // Every start is an instance of its own, each with its own session directory: a second
  // start (the update self-test among them) must not hand off to one already running.
  app_ = GRef<GtkApplication>::adopt(
      gtk_application_new(context_.identity.identifier.c_str(), G_APPLICATION_NON_UNIQUE));
  g_set_application_name(context_.identity.product_name.c_str());
  g_signal_connect_swapped(app_.get(), "activate",
                           G_CALLBACK(+[](GtkShell *self) { self->on_activate(); }), this);
  web_context_ = make_web_context(*this, options_.automation);
}

GtkShell::~GtkShell() {
  if (spare_timer_)
    g_source_remove(spare_timer_);
}

int GtkShell::run() {
  // The web process's launch is the longest wait of a start: the declared windows' pages ask
  // for it now, while the application registers and their windows are built around them.
  start_declared_pages();
  g_application_run(G_APPLICATION(app_.get()), 0, nullptr);
  return exit_status_;
}

void GtkShell::start_declared_pages() {
  if (declared_started_)
    return;
  declared_started_ = true;
  for (const auto &declared : context_.windows) {
    if (!declared.create)
      continue;
    if (find(declared.spec.label)) { // fatal once the loop is ready, as a failed setup step is
      declared_error_ = "a window with label `" + declared.spec.label + "` already exists";
      continue;
    }
    declared_.emplace_back(&start_page(declared.spec, declared.file_drops, false), &declared.spec);
  }
}

void GtkShell::on_activate() {
  if (started_)
    return;
  started_ = true;
  start_declared_pages(); // already done when `run` started the loop
  if (!declared_error_.empty())
    fatal_setup(declared_error_);
  std::vector<ShellWindow *> declared_windows;
  for (const auto &[w, spec] : std::exchange(declared_, {})) {
    frame(*w, *spec);
    declared_windows.push_back(w);
  }
  if (handlers_.setup) {
    if (auto done = handlers_.setup(*this); !done)
      fatal_setup(done.error());
  }
  // Shown once the setup step has added the menu bar, so they are centred at their full size.
  for (ShellWindow *w : declared_windows)
    show(*w);
  // The spare waits for the first window's page: it must never slow the start.
  if (options_.spare && !declared_windows.empty())
    g_signal_connect(declared_windows.front()->view, "load-changed", G_CALLBACK(on_first_load),
                     this);
}

void GtkShell::show(ShellWindow &w) {
  place_window(app_.get(), w);
  gtk_widget_show_all(GTK_WIDGET(w.window));
  gtk_window_present(w.window);
}

std::vector<std::string> GtkShell::window_labels() const {
  expect_main_thread(*this, "window_labels");
  std::vector<std::string> labels;
  for (const auto &w : windows_) {
    if (!w->retired && !w->spare)
      labels.push_back(w->label);
  }
  return labels;
}

ShellWindow *GtkShell::find(const std::string &label) const {
  for (const auto &w : windows_) {
    if (!w->retired && !w->spare && w->label == label)
      return w.get();
  }
  return nullptr;
}

ShellWindow *GtkShell::find(WebKitWebView *view) const {
  for (const auto &w : windows_) {
    if (w->view == view)
      return w.get();
  }
  return nullptr;
}

WebKitWebView *GtkShell::first_view() const {
  for (const auto &w : windows_) {
    if (!w->spare)
      return w->view;
  }
  return nullptr;
}

bool GtkShell::has_window(const std::string &label) const {
  expect_main_thread(*this, "has_window");
  return find(label) != nullptr;
}

std::expected<void, std::string> GtkShell::build_window(const base::WindowSpec &spec) {
  expect_main_thread(*this, "build_window");
  if (spec.from_spare && !find(spec.label) && take_spare(spec))
    return {};
  auto built = build(spec, true, true);
  if (!built)
    return std::unexpected(built.error());
  return {};
}

std::expected<ShellWindow *, std::string> GtkShell::build(const base::WindowSpec &spec,
                                                          bool file_drops, bool shown, bool spare) {
  if (!spare && find(spec.label))
    return std::unexpected("a window with label `" + spec.label + "` already exists");
  ShellWindow &w = start_page(spec, file_drops, spare);
  frame(w, spec);
  if (shown)
    show(w);
  return &w;
}

ShellWindow &GtkShell::start_page(const base::WindowSpec &spec, bool file_drops, bool spare) {
  auto entry = std::make_unique<ShellWindow>();
  ShellWindow &w = *entry;
  w.shell = this;
  w.serial = ++last_serial_;
  w.describe(spec);
  w.file_drops = file_drops;
  w.spare = spare;
  // Held here until `frame` hands it to its window.
  w.view = WEBKIT_WEB_VIEW(
      g_object_ref_sink(create_web_view(*this, w, web_context_.get(), options_.automation)));
  windows_.push_back(std::move(entry));
  if (!spare) {
    events_->add_window(w.serial);
    note_activity();
  }
  const std::string uri = std::string(kAppOrigin) + "/" + spec.url;
  webkit_web_view_load_uri(w.view, uri.c_str());
  return w;
}

void GtkShell::frame(ShellWindow &w, const base::WindowSpec &spec) {
  // A spare joins the application only when taken: hidden, it must not keep the program running
  // once the user has closed every window.
  w.window = w.spare ? GTK_WINDOW(g_object_new(GTK_TYPE_APPLICATION_WINDOW, nullptr))
                     : GTK_WINDOW(gtk_application_window_new(app_.get()));
  // Even where the page draws its own title bar (`title_visible` false), the window manager needs
  // the title: task bars, window switchers and screen readers name the window by it.
  gtk_window_set_title(w.window, spec.title.c_str());
  gtk_container_add(GTK_CONTAINER(w.window), GTK_WIDGET(w.view));
  g_object_unref(w.view); // the window holds it now
  size_view(w, spec);
  g_signal_connect(w.window, "delete-event",
                   G_CALLBACK(+[](GtkWidget *widget, GdkEvent *, GtkShell *self) -> gboolean {
                     for (const auto &candidate : self->windows_) {
                       if (GTK_WIDGET(candidate->window) == widget) {
                         self->close_requested(*candidate);
                         break;
                       }
                     }
                     return TRUE; // the close goes on through close_requested or not at all
                   }),
                   this);
  g_signal_connect(w.window, "destroy", G_CALLBACK(+[](GtkWidget *widget, GtkShell *self) {
                     self->on_window_destroyed(widget);
                   }),
                   this);
}

void GtkShell::on_window_destroyed(GtkWidget *widget) {
  const auto it = std::find_if(windows_.begin(), windows_.end(),
                               [&](const auto &w) { return GTK_WIDGET(w->window) == widget; });
  if (it == windows_.end())
    return;
  const std::string label = (*it)->label;
  const bool retired = (*it)->retired || (*it)->spare;
  if (spare_ == it->get()) {
    spare_ = nullptr;
    spare_ready_ = false;
  }
  events_->remove_window((*it)->serial);
  forget_web_view(**it);
  windows_.erase(it); // counted as gone before the rules look
  if (!retired && handlers_.window_event)
    handlers_.window_event(*this, label, base::WindowEvent::Destroyed);
}

CloseOutcome GtkShell::close_requested(ShellWindow &window, base::CloseCause cause) {
  if (window.spare) { // nothing on its page to save, and no rule concerns it
    destroy_window(window);
    return CloseOutcome::Closed;
  }
  if (!window.retired && handlers_.window_event &&
      !handlers_.window_event(*this, window.label, base::WindowEvent::CloseRequested))
    return CloseOutcome::Refused;
  if (window.intercept_close) {
    emit_to(window, "close-requested",
            cause == base::CloseCause::SignOut ? Json{{"reason", "sign-out"}} : Json(nullptr));
    return CloseOutcome::Deferred;
  }
  destroy_window(window);
  return CloseOutcome::Closed;
}

void GtkShell::destroy_window(ShellWindow &window) {
  gtk_widget_destroy(GTK_WIDGET(window.window)); // "destroy" removes the entry
}

void GtkShell::show_and_focus(const std::string &label) {
  expect_main_thread(*this, "show_and_focus");
  if (ShellWindow *w = find(label)) {
    gtk_window_deiconify(w->window);
    gtk_widget_show(GTK_WIDGET(w->window));
    present_now(w->window);
  }
}

void GtkShell::hide_window(const std::string &label) {
  expect_main_thread(*this, "hide_window");
  if (ShellWindow *w = find(label))
    gtk_widget_hide(GTK_WIDGET(w->window));
}

void GtkShell::request_close(const std::string &label, base::CloseCause cause) {
  expect_main_thread(*this, "request_close");
  ShellWindow *w = find(label);
  if (!w)
    return;
  // A page that holds its close keeps its window until it is done, but the label is free at
  // once: whoever asked for the close may open a new window under it.
  if (close_requested(*w, cause) == CloseOutcome::Deferred)
    w->retired = true;
}

std::expected<void, std::string> GtkShell::print_window(const std::string &label) {
  expect_main_thread(*this, "print_window");
  ShellWindow *w = find(label);
  if (!w)
    return std::unexpected("window `" + label + "` not found");
  // The dialog runs a loop of its own: start it after this call has been answered.
  WebKitPrintOperation *operation = webkit_print_operation_new(w->view);
  run_on_main([this, label, operation] {
    if (ShellWindow *target = find(label))
      webkit_print_operation_run_dialog(operation, target->window);
    g_object_unref(operation);
  });
  return {};
}

void GtkShell::emit_all(const std::string &event, const Json &payload) {
  // The script is written on the sender's thread; the main thread only joins scripts.
  const bool main = on_main_thread();
  const bool serve = events_->push(event_script(event, payload), !main);
  if (main) {
    serve_events();
  } else if (serve) {
    // Below redraws and input: a flood of events must not keep the windows from answering.
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, run_queued,
                    new std::function<void()>([this, alive = std::weak_ptr<EventQueue>(events_)] {
                      if (alive.lock())
                        serve_events();
                    }),
                    free_queued);
  }
}

void GtkShell::serve_events() {
  events_->serving();
  for (const auto &w : windows_) {
    auto batch = events_->take_batch(w->serial);
    if (!batch)
      continue;
    evaluate_then(*w, *batch,
                  [this, alive = std::weak_ptr<EventQueue>(events_), serial = w->serial] {
                    if (const auto events = alive.lock()) {
                      events->delivered(serial);
                      serve_events();
                    }
                  });
  }
}

void GtkShell::emit_to(ShellWindow &window, const std::string &event, const Json &payload) {
  evaluate(window, event_script(event, payload));
}

void GtkShell::run_on_main(std::function<void()> fn) {
  g_idle_add_full(G_PRIORITY_DEFAULT, run_queued, new std::function<void()>(std::move(fn)),
                  free_queued);
}

std::filesystem::path GtkShell::app_data_dir() const {
  return data_dir_for(context_.identity.identifier);
}

void GtkShell::launch(const std::string &target, base::LaunchAnswer answer) {
  open_with_system(target, std::move(answer));
}

void GtkShell::set_menu(const std::vector<base::MenuItem> &menus,
                        std::function<void(const std::string &id)> on_click) {
  expect_main_thread(*this, "set_menu");
  install_menu(app_.get(), menus, std::move(on_click),
               [this](GtkWindow *parent) { show_about(context_, parent); });
}

void GtkShell::exit(int status) {
  run_on_main([this, status] {
    exit_status_ = status;
    g_application_quit(G_APPLICATION(app_.get()));
  });
}

void GtkShell::relaunch() {
  restart_ = true;
  exit(0);
}

} // namespace ozt::desktop
