#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/json.hpp"

namespace ozt::base {

// A window to open or focus: label, app-relative url, title, inner and minimum size.
struct WindowSpec {
  std::string label;
  std::string url;
  std::string title;
  double width = 0, height = 0;
  double min_width = 0, min_height = 0;
  bool title_visible = true;
  // May become the hidden window the shell keeps loaded (its page waiting to be told its url),
  // rather than a window whose page starts loading only now.
  bool from_spare = false;
};

// One entry of the application menu: a custom item (id, text, accelerator such as
// "CmdOrCtrl+Shift+E"), a standard item by kind ("cut", "copy", "quit", ...), a separator, or a
// submenu with its items.
struct MenuItem {
  enum class Kind { Custom, Standard, Separator, Submenu };
  Kind kind = Kind::Custom;
  std::string id;              // Custom: the id sent with the "menu" event; Standard: the kind
  std::string text;            // Custom and Submenu
  std::string accelerator;     // Custom; empty for none
  std::vector<MenuItem> items; // Submenu
};

// Who asks a window to close: the user (or a window command on their behalf), or a sign-out,
// which no question of the page may hold up.
enum class CloseCause { User, SignOut };

// The launcher's answer to a launch: success, or why it failed (its text).
using LaunchAnswer = std::function<void(std::expected<void, std::string>)>;

// The one seam between the plain-C++ core and the desktop. desktop/ implements it; tests use
// tests/support/fake_shell. Window verbs run on the main thread only; the rest from any thread.
class Shell {
public:
  virtual ~Shell() = default;

  // Labels of the open windows, in no particular order. Main thread.
  virtual std::vector<std::string> window_labels() const = 0;
  // `find_window`: whether an open window carries this label (and its one web view). Main thread.
  virtual bool has_window(const std::string &label) const = 0;
  // Builds a new, centred window; fails with the platform's text. Main thread.
  [[nodiscard]] virtual std::expected<void, std::string> build_window(const WindowSpec &spec) = 0;
  // Un-minimises, shows and focuses; failures are ignored. Main thread.
  virtual void show_and_focus(const std::string &label) = 0;
  virtual void hide_window(const std::string &label) = 0;
  // As if the user had clicked the window's close button (window-event rules apply). A page that
  // holds its close may ask the user first, except when a sign-out asks. Main thread.
  virtual void request_close(const std::string &label, CloseCause cause) = 0;
  // The platform's print dialog for the window's page. Main thread.
  [[nodiscard]] virtual std::expected<void, std::string> print_window(const std::string &label) = 0;

  // Sends an event to every window's page. Any thread.
  virtual void emit_all(const std::string &event, const Json &payload) = 0;
  // Queues `fn` for the main thread and returns at once. Any thread.
  virtual void run_on_main(std::function<void()> fn) = 0;

  // The application data directory (created by its users when they write).
  virtual std::filesystem::path app_data_dir() const = 0;
  // Hands a web address or a folder path to the system launcher and returns once it has started.
  // `answer` (may be empty) then receives the launch's answer once, from another thread, or
  // before this returns when the launcher cannot start. Any thread; never waits for the launcher.
  virtual void launch(const std::string &target, LaunchAnswer answer) = 0;
  // Sets the application's menu bar; `on_click` receives the id of every custom item clicked,
  // on the main thread. Main thread.
  virtual void set_menu(const std::vector<MenuItem> &menus,
                        std::function<void(const std::string &id)> on_click) = 0;
  // Ends the event loop; the process exits with `status` after the exit event.
  virtual void exit(int status) = 0;
};

} // namespace ozt::base
