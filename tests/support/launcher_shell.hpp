#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/launcher.hpp"
#include "support/fake_shell.hpp"
#include "support/test_files.hpp"

namespace ozt::testing {

// Writes an executable /bin/sh script.
inline void write_script(const std::filesystem::path &path, const std::string &body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Whether the process runs: neither gone nor ended and waiting to be reaped.
inline bool still_running(pid_t pid) {
  const auto stat = read_all("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// A FakeShell whose launch starts a real program through the platform launcher, as the desktop
// shell starts xdg-open: the stand-in for a browser or file manager that goes on running. The
// programs still running are killed when it goes; a test waits for each launch's answer first.
class LauncherShell : public FakeShell {
public:
  LauncherShell(std::filesystem::path program, std::chrono::milliseconds window)
      : program_(std::move(program)), window_(window) {}
  ~LauncherShell() override {
    for (const pid_t pid : pids())
      ::kill(pid, SIGKILL); // the launcher's own watcher reaps it
  }

  void launch(const std::string &target, base::LaunchAnswer answer) override {
    auto started = platform::start_launcher(program_.native(), target, answer, window_);
    if (!started) {
      if (answer)
        answer(std::unexpected(started.error()));
      return;
    }
    std::lock_guard lock(mu_);
    pids_.push_back(*started);
  }

  std::vector<pid_t> pids() const {
    std::lock_guard lock(mu_);
    return pids_;
  }

private:
  const std::filesystem::path program_;
  const std::chrono::milliseconds window_;
  mutable std::mutex mu_;
  std::vector<pid_t> pids_; // guarded by mu_
};

} // namespace ozt::testing
