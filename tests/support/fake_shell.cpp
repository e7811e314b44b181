/*
 * Simulates the desktop in memory for tests: window verbs edit a table, while events, launches and
 * prints go into records the test reads back. Work from other threads reaches the main thread
 * through a queue that the test drains itself with run_main_queue or run_main_until. One mutex
 * covers the event list, the queue and the window table, and it is released before a callback
 * runs, so callbacks may call back into the shell. Answers is the matching collector for replies,
 * with its own lock.
 */
#include "support/fake_shell.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace ozt::testing {

// The process id and the object's address keep shells that live at the same time, in one process
// or several, out of each other's directories. The path is only composed here, not created.
FakeShell::FakeShell() {
  data_dir_ = std::filesystem::temp_directory_path() /
              ("ozt-fake-data-" + std::to_string(::getpid()) + "-" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)));
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
FakeShell::~FakeShell() {
  std::error_code ec;
  std::filesystem::remove_all(data_dir_, ec);
}

// A captureless lambda converts to a function pointer as a constant expression, so this default is
// in place before dynamic initialisers run and cannot overwrite a hook that one of them installs.
void (*FakeShell::wrong_thread)(const char *verb) = [](const char *verb) {
  std::fprintf(stderr, "%s called off the main thread\n", verb);
  std::abort();
};

// If the hook returns, as one that merely records a failure does, the verb carries on with its
// work.
void FakeShell::expect_main_thread(const char *verb) const {
  if (std::this_thread::get_id() != main_thread_)
    wrong_thread(verb);
}

std::vector<std::string> FakeShell::window_labels() const {
  expect_main_thread("window_labels");
  std::lock_guard lock(mu_);
  std::vector<std::string> labels;
  for (const auto &[label, _] : windows)
    labels.push_back(label);
  return labels;
}

bool FakeShell::has_window(const std::string &label) const {
  expect_main_thread("has_window");
  std::lock_guard lock(mu_);
  return windows.contains(label);
}

std::expected<void, std::string> FakeShell::build_window(const base::WindowSpec &spec) {
  expect_main_thread("build_window");
  std::lock_guard lock(mu_);
  // The planned failure is used up by one call and wins over the duplicate check; no window is
  // added.
  if (fail_build) {
    auto text = *fail_build;
    fail_build.reset();
    return std::unexpected(text);
  }
  if (windows.contains(spec.label))
    return std::unexpected("a window with label `" + spec.label + "` already exists");
  // A new window starts visible, not minimized, focused once and with no close requests.
  windows[spec.label] = Window{spec, true, false, 1, 0};
  return {};
}

void FakeShell::show_and_focus(const std::string &label) {
  expect_main_thread("show_and_focus");
  std::lock_guard lock(mu_);
  auto it = windows.find(label);
  if (it == windows.end())
    return;
  it->second.visible = true;
  it->second.minimized = false;
  ++it->second.focus_count;
}

void FakeShell::hide_window(const std::string &label) {
  expect_main_thread("hide_window");
  std::lock_guard lock(mu_);
  auto it = windows.find(label);
  if (it != windows.end())
    it->second.visible = false;
}

// The request is recorded before the handler runs, and an unknown label reaches no handler. The
// lock ends with the inner block because destroy takes the same non-recursive mutex and would
// otherwise deadlock.
void FakeShell::request_close(const std::string &label, base::CloseCause cause) {
  expect_main_thread("request_close");
  {
    std::lock_guard lock(mu_);
    auto it = windows.find(label);
    if (it == windows.end())
      return;
    ++it->second.close_requests;
    it->second.last_close_cause = cause;
  }
  if (on_close_request)
    on_close_request(label);
  else
    destroy(label);
}

void FakeShell::destroy(const std::string &label) {
  std::lock_guard lock(mu_);
  windows.erase(label);
}

std::expected<void, std::string> FakeShell::print_window(const std::string &label) {
  expect_main_thread("print_window");
  std::lock_guard lock(mu_);
  printed.push_back(label);
  return {};
}

void FakeShell::emit_all(const std::string &event, const Json &payload) {
  std::lock_guard lock(mu_);
  events_.push_back(Event{event, payload});
  emitted_.notify_all();
}

void FakeShell::run_on_main(std::function<void()> fn) {
  std::lock_guard lock(mu_);
  main_queue_.push_back(std::move(fn));
  emitted_.notify_all();
}

// Runs at most one closure per round, so done is checked between closures. Both are called without
// the lock and may use the shell. The deadline is looked at only in a round that found the queue
// empty, followed by one last check of done.
bool FakeShell::run_main_until(const std::function<bool()> &done, std::chrono::milliseconds limit) {
  expect_main_thread("run_main_until");
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done())
      return true;
    std::function<void()> next;
    {
      std::unique_lock lock(mu_);
      // Woken by a queued closure or an event; a short wait also notices other state changing.
      emitted_.wait_until(
          lock,
          std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(10)),
          [&] { return !main_queue_.empty(); });
      if (!main_queue_.empty()) {
        next = std::move(main_queue_.front());
        main_queue_.pop_front();
      }
    }
    if (next)
      next();
    else if (std::chrono::steady_clock::now() >= deadline)
      return done();
  }
}

std::size_t FakeShell::run_main_queue() {
  expect_main_thread("run_main_queue");
  std::size_t ran = 0;
  for (;;) {
    // Each closure is moved out under the lock and run after it is released, so it can queue
    // another, which this same loop then picks up and counts.
    std::function<void()> next;
    {
      std::lock_guard lock(mu_);
      if (main_queue_.empty())
        return ran;
      next = std::move(main_queue_.front());
      main_queue_.pop_front();
    }
    next();
    ++ran;
  }
}

void FakeShell::launch(const std::string &target, base::LaunchAnswer answer) {
  std::optional<std::string> failure;
  {
    std::lock_guard lock(mu_);
    // Unlike fail_build this stays set, so launches keep failing until the test clears it. A
    // failed launch is neither recorded nor passed to on_launch.
    failure = fail_launch;
    if (!failure)
      launched.push_back(target);
  }
  if (!failure && on_launch)
    on_launch(target);
  if (!answer)
    return;
  if (failure)
    answer(std::unexpected(*failure));
  else
    answer({});
}

// Only notes the status; the test process goes on.
void FakeShell::exit(int status) {
  std::lock_guard lock(mu_);
  exit_status = status;
}

void FakeShell::set_menu(const std::vector<base::MenuItem> &menus,
                         std::function<void(const std::string &id)> on_click) {
  expect_main_thread("set_menu");
  menu = menus;
  menu_handler = std::move(on_click);
}

std::vector<FakeShell::Event> FakeShell::events() const {
  std::lock_guard lock(mu_);
  return events_;
}

// Counts from the shell's first event, so events emitted before the call count too and may satisfy
// it at once. Answers false when the limit passes first.
bool FakeShell::wait_for_events(const std::string &name, std::size_t count,
                                std::chrono::milliseconds limit) const {
  std::unique_lock lock(mu_);
  return emitted_.wait_for(lock, limit, [&] {
    return static_cast<std::size_t>(std::count_if(
               events_.begin(), events_.end(), [&](auto &e) { return e.name == name; })) >= count;
  });
}

// The returned function holds a bare pointer to this object, so the Answers must outlive every
// call that may still reply.
base::ReplyFn Answers::sink() {
  return [this](base::Reply reply) {
    std::lock_guard lock(mu_);
    replies_.push_back(std::move(reply));
    arrived_.notify_all();
  };
}

std::optional<base::Reply> Answers::wait(std::size_t count, std::chrono::milliseconds limit) {
  std::unique_lock lock(mu_);
  if (!arrived_.wait_for(lock, limit, [&] { return replies_.size() >= count; }))
    return std::nullopt;
  // Replies stand in order of arrival, and count must be at least 1, since 1 reads index 0.
  return replies_[count - 1];
}

std::size_t Answers::size() const {
  std::lock_guard lock(mu_);
  return replies_.size();
}

std::vector<base::Reply> Answers::all() const {
  std::lock_guard lock(mu_);
  return replies_;
}

base::Call call_of(const std::string &name, Json args, Answers &answers,
                   const std::string &window) {
  return base::Call{name, std::move(args), false, window, answers.sink()};
}

} // namespace ozt::testing
