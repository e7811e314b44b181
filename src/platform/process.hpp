#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

namespace ozt::platform {

// Gives a closed standard stream /dev/null (else the first file opened would take its number and
// a stray write would land in it) and ignores SIGPIPE, so a peer that goes away is an error
// value, not the end of the process. First thing at start.
void prepare_process();

// Runs `fn` on a thread of its own with a stack of `stack_bytes` and waits for it. Fails with the
// system's text when such a thread cannot start.
[[nodiscard]] std::expected<void, std::string> run_with_stack(std::size_t stack_bytes,
                                                              const std::function<void()> &fn);

// Replaces the process with `program` and the same arguments; returns only on failure, having
// said why on standard error.
void restart_program(const std::string &program, char **argv);

} // namespace ozt::platform
