#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/call.hpp"
#include "base/shell.hpp"

namespace ozt::testing {

// A Shell that keeps windows in a table and records what the core asked of the desktop.
// The thread that builds it plays the main thread: a window verb called on any other thread fails
// the test, and run_on_main queues its closure until the test runs the queue.
class FakeShell : public base::Shell {
public:
  struct Window {
    base::WindowSpec spec;
    bool visible = true;
    bool minimized = false;
    int focus_count = 0;
    int close_requests = 0;
    std::optional<base::CloseCause> last_close_cause;
  };
  struct Event {
    std::string name;
    Json payload;
  };

  FakeShell();
  ~FakeShell() override;

  std::vector<std::string> window_labels() const override;
  bool has_window(const std::string &label) const override;
  std::expected<void, std::string> build_window(const base::WindowSpec &spec) override;
  void show_and_focus(const std::string &label) override;
  void hide_window(const std::string &label) override;
  void request_close(const std::string &label, base::CloseCause cause) override;
  std::expected<void, std::string> print_window(const std::string &label) override;
  void emit_all(const std::string &event, const Json &payload) override;
  void run_on_main(std::function<void()> fn) override;
  std::filesystem::path app_data_dir() const override { return data_dir_; }
  // Answers at once, on the calling thread: `fail_launch`, or success after `on_launch`.
  void launch(const std::string &target, base::LaunchAnswer answer) override;
  void exit(int status) override;
  void set_menu(const std::vector<base::MenuItem> &menus,
                std::function<void(const std::string &id)> on_click) override;

  // Test controls and records.
  std::map<std::string, Window> windows; // guarded by mu_ when tasks run
  std::optional<std::string> fail_build; // next build_window fails with this text
  std::optional<std::string> fail_launch;
  std::vector<std::string> launched;
  // Called with every launched target after it is recorded, outside the shell's lock: a test's
  // stand-in for the system browser. It runs on the launching thread, so it must not block.
  std::function<void(const std::string &)> on_launch;
  std::vector<std::string> printed;
  std::optional<int> exit_status;
  std::vector<base::MenuItem> menu;
  std::function<void(const std::string &)> menu_handler; // call it to "click" an item
  // Called for request_close; by default the window closes (is destroyed).
  std::function<void(const std::string &)> on_close_request;
  void destroy(const std::string &label);

  // Runs the closures queued by run_on_main on the calling thread, which must be the main one,
  // until `done` holds (checked before each) or `limit` passes; answers whether `done` held.
  bool run_main_until(const std::function<bool()> &done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Runs the closures queued so far, and those they queue; answers how many ran.
  std::size_t run_main_queue();

  std::vector<Event> events() const;
  // What a window verb called off the main thread does: abort, or in the test program fail the
  // running test (tests/support/fake_shell_checks.cpp).
  static void (*wrong_thread)(const char *verb);
  // Waits until an event of that name has been emitted `count` times.
  bool wait_for_events(const std::string &name, std::size_t count,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

  std::filesystem::path data_dir_;

private:
  // Fails the running test when called off the main thread.
  void expect_main_thread(const char *verb) const;

  const std::thread::id main_thread_ = std::this_thread::get_id();
  mutable std::mutex mu_;
  mutable std::condition_variable emitted_;
  std::vector<Event> events_;                    // guarded by mu_
  std::deque<std::function<void()>> main_queue_; // guarded by mu_
};

// Collects the answers of dispatched calls and waits for them.
class Answers {
public:
  base::ReplyFn sink();
  // Waits for the n-th answer (1-based count of answers so far).
  std::optional<base::Reply> wait(std::size_t count = 1,
                                  std::chrono::milliseconds limit = std::chrono::seconds(10));
  std::size_t size() const;
  std::vector<base::Reply> all() const;

private:
  mutable std::mutex mu_;
  std::condition_variable arrived_;
  std::vector<base::Reply> replies_; // guarded by mu_
};

// A call of `name` with `args` from window `window`, answered into `answers`.
base::Call call_of(const std::string &name, Json args, Answers &answers,
                   const std::string &window = "main");

} // namespace ozt::testing
