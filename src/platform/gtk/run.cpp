#include <cstdio>
#include <cstdlib>

#include "app/run.hpp"

namespace ozt::app {

// TODO: the GTK shell arrives with the desktop-shell work; until then the program cannot start.
void run(int, char **) {
  std::fputs("Brivel OZT: the desktop shell is not built yet\n", stderr);
  std::exit(1);
}

} // namespace ozt::app
