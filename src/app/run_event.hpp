#pragma once

namespace ozt::app {

// The events of the shell's event loop that reach the program as a whole.
enum class RunEvent { Ready, ExitRequested, Exit };

// `on_run_event`: removes the session directory on the exit event (failures ignored); every
// other event is ignored. Main thread.
void on_run_event(RunEvent event);

} // namespace ozt::app
