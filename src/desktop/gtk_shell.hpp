#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "base/call.hpp"
#include "base/context.hpp"
#include "base/shell.hpp"
#include "desktop/desktop.hpp"
#include "desktop/event_queue.hpp"
#include "desktop/gobject.hpp"
#include "drive/scope.hpp"
#include "support/task_pool.hpp"

namespace ozt::desktop {

class GtkShell;
struct BridgeMessage;

// One native window with its one web view.
struct ShellWindow {
  GtkShell *shell = nullptr;
  std::string label;
  GtkWindow *window = nullptr;   // owned by GTK; destroyed with the window
  WebKitWebView *view = nullptr; // child of `window`
  GRef<WebKitUserContentManager> content;
  std::string title;
  std::uint64_t serial = 0; // never reused, unlike labels: names the window in the event queue
  bool file_drops = false;
  bool intercept_close = false; // the page decides on close requests ("close-requested")
  bool retired = false;         // label given up while the page finishes its close
  // Kept hidden and loaded for a window to come: no label, no application, no events, and its
  // page may call nothing until it is taken.
  bool spare = false;
  int badge = 0;
  int width = 0, height = 0, min_width = 0, min_height = 0; // the spec's view sizes
  bool drag_inside = false;
  bool dropping = false;      // a file drop happened in the current drag
  bool awaiting_data = false; // the dropped paths were asked for and have not arrived
  double drop_x = 0, drop_y = 0;

  // The label, title and view sizes of the window `spec` describes.
  void describe(const base::WindowSpec &spec) {
    label = spec.label;
    title = spec.title;
    width = static_cast<int>(spec.width);
    height = static_cast<int>(spec.height);
    min_width = static_cast<int>(spec.min_width);
    min_height = static_cast<int>(spec.min_height);
  }
};

enum class CloseOutcome {
  Refused,  // the window rules kept the window (main hidden instead)
  Deferred, // the page holds its close and was sent "close-requested"
  Closed,   // destroyed
};

// The desktop on GTK 3 + WebKitGTK: GtkApplication windows, one web context shared by all
// views, the app and asset schemes, the bridge and the shell operations. The asset scheme, the
// file dialogs and drops share `scope` with the commands; the shell adds its context's asset
// scope to it and must not outlive it.
class GtkShell final : public base::Shell {
public:
  GtkShell(base::AppContext context, ShellHandlers handlers, drive::Scope &scope,
           ShellOptions options);
  ~GtkShell() override;
  GtkShell(const GtkShell &) = delete;
  GtkShell &operator=(const GtkShell &) = delete;

  // Starts the declared windows' pages, then runs the event loop; returns the exit status once
  // it has ended. Main thread.
  int run();

  // Shell
  std::vector<std::string> window_labels() const override;
  bool has_window(const std::string &label) const override;
  [[nodiscard]] std::expected<void, std::string>
  build_window(const base::WindowSpec &spec) override;
  void show_and_focus(const std::string &label) override;
  void hide_window(const std::string &label) override;
  void request_close(const std::string &label, base::CloseCause cause) override;
  [[nodiscard]] std::expected<void, std::string> print_window(const std::string &label) override;
  void emit_all(const std::string &event, const Json &payload) override;
  void run_on_main(std::function<void()> fn) override;
  std::filesystem::path app_data_dir() const override;
  void launch(const std::string &target, base::LaunchAnswer answer) override;
  void set_menu(const std::vector<base::MenuItem> &menus,
                std::function<void(const std::string &id)> on_click) override;
  void exit(int status) override;

  // Platform side, main thread unless said otherwise.
  const base::AppContext &context() const { return context_; }
  // The process's file-access scope. Any thread.
  drive::Scope &scope() const { return scope_; }
  GtkApplication *application() const { return app_.get(); }
  bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }
  // The window by label (retired ones are not found), or by its web view.
  ShellWindow *find(const std::string &label) const;
  ShellWindow *find(WebKitWebView *view) const;
  // Sends an event to one window's page.
  void emit_to(ShellWindow &window, const std::string &event, const Json &payload);
  // Destroys the window at once: no rules, no page decision.
  void destroy_window(ShellWindow &window);
  // Carries out a close request: the window rules, then the page when it intercepts closes.
  CloseOutcome close_requested(ShellWindow &window,
                               base::CloseCause cause = base::CloseCause::User);
  // Ends the event loop; `run` then returns and the caller starts the program anew.
  void relaunch();
  bool restart_requested() const { return restart_; }
  // Answers a command, shell-operation or emit message posted by a page, in the order posted.
  // A long message is read off the main thread first (and the ones after it wait their turn).
  // Main thread.
  void handle_message(ShellWindow &window, std::string text, base::ReplyFn reply);
  // The first open window's view, for the WebDriver session's first window.
  WebKitWebView *first_view() const;
  // The spare's page has loaded (or started again): it may be taken once loaded.
  void spare_loaded(ShellWindow &window, bool loaded);
  // Makes a spare once the program has been at rest for a moment, when none is kept.
  void schedule_spare();
  // Something happened that making a spare should not compete with (a window, a call, a read).
  void note_activity();

private:
  void on_activate();
  void on_window_destroyed(GtkWidget *widget);
  [[nodiscard]] std::expected<ShellWindow *, std::string>
  build(const base::WindowSpec &spec, bool file_drops, bool shown, bool spare = false);
  // Makes the declared windows' views and starts their pages, once; `on_activate` frames them.
  void start_declared_pages();
  // A window's view, already loading its page, not yet in a window: `frame` gives it one.
  ShellWindow &start_page(const base::WindowSpec &spec, bool file_drops, bool spare);
  void frame(ShellWindow &window, const base::WindowSpec &spec);
  void show(ShellWindow &window);
  // The spare, made into the window `spec` describes and shown; null when none is ready.
  ShellWindow *take_spare(const base::WindowSpec &spec);
  void make_spare();
  static gboolean spare_due(gpointer self);
  // Hands each window whose page is free its next batch of queued events.
  void serve_events();
  // Carries out a page's message once read. Main thread.
  void handle_parsed(ShellWindow &window, BridgeMessage message, base::ReplyFn reply);

  base::AppContext context_;
  ShellHandlers handlers_;
  drive::Scope &scope_;
  ShellOptions options_;
  std::thread::id main_thread_;
  GRef<GtkApplication> app_;
  GRef<WebKitWebContext> web_context_;
  std::string csp_;
  std::vector<std::unique_ptr<ShellWindow>> windows_; // main thread only
  std::uint64_t last_serial_ = 0;                     // main thread only
  // Shared with the pages' completion callbacks, which may come after the shell is gone.
  std::shared_ptr<EventQueue> events_ = std::make_shared<EventQueue>();
  bool started_ = false;
  // The declared windows, their pages loading since `run` began; framed on activation.
  bool declared_started_ = false;
  std::vector<std::pair<ShellWindow *, const base::WindowSpec *>> declared_;
  std::string declared_error_; // a declared window that could not be made
  int exit_status_ = 0;
  bool restart_ = false;
  std::size_t reading_ = 0; // messages with the reader, not yet handled; main thread only
  // The spare, its state and the timer that makes the next one; main thread only.
  ShellWindow *spare_ = nullptr;
  bool spare_ready_ = false;
  guint spare_timer_ = 0;
  int spare_waits_ = 0;
  std::chrono::steady_clock::time_point last_activity_{};
  // Reads long messages one at a time, so they come back in the order they were posted.
  // Declared last: it goes first, waiting for a read under way.
  support::TaskPool reader_{"ozt-bridge-read", 1};
};

} // namespace ozt::desktop
