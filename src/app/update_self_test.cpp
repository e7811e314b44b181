/*
 * Carries one update from check to install and leaves its result as a single line in a file. Each
 * step runs only if the one before it succeeded, and the first failure ends the cycle with a text
 * that starts with the step's name. The line is written before the exit is queued, so the exit
 * cannot cut the write short.
 */
#include "app/update_self_test.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "base/fd.hpp"
#include "update/text.hpp"

namespace ozt::app {

namespace {

struct Outcome {
  bool ok;
  std::string text;
};

Outcome run_cycle(update::UpdateSettings settings) {
  auto updater = update::Updater::create(std::move(settings));
  if (!updater)
    return {false, "updater: " + updater.error().message};
  auto offered = updater->check();
  if (!offered)
    return {false, "check: " + offered.error().message};
  // Finding no offer counts as success: the line reads Ok("no update").
  if (!*offered)
    return {true, "no update"};
  // The first star unwraps the check's result, the second the offer; both were tested above.
  if (auto installed = updater->download_and_install(**offered); !installed)
    return {false, "install: " + installed.error().diagnostic()};
  return {true, "installed " + (*offered)->version};
}

// Creates or empties the file and writes the line; every failure is silent.
void write_outcome(const std::string &path, const std::string &line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0)
    return;
  (void)base::write_all(fd, line);
  ::close(fd);
}

} // namespace

std::string update_outcome_line(bool ok, const std::string &text) {
  return std::string(ok ? "Ok" : "Err") + "(" + update::debug_quote(text) + ")\n";
}

void update_self_test(base::Shell &shell, const std::string &output_path,
                      update::UpdateSettings settings) {
  const auto outcome = run_cycle(std::move(settings));
  write_outcome(output_path, update_outcome_line(outcome.ok, outcome.text));
  // The exit runs the normal path, session-directory removal included, on the event loop.
  shell.run_on_main([&shell] { shell.exit(0); });
}

} // namespace ozt::app
