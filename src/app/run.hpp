#pragma once

namespace ozt::app {

// Starts the program: context, shell, windows, event loop. Never returns.
[[noreturn]] void run(int argc, char **argv);

} // namespace ozt::app
