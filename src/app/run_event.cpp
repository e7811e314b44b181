/*
 * Clears the session directory at the event loop's end, ignoring earlier events.
 */
#include "app/run_event.hpp"

#include "base/session_dir.hpp"

namespace ozt::app {

void on_run_event(RunEvent event) {
  if (event == RunEvent::Exit)
    base::remove_session_temp_dir();
}

} // namespace ozt::app
