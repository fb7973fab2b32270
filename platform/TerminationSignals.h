#pragma once
#include "platform/Messages.h"

namespace platform {

// The end of the session as the system tells it (SIGTERM, SIGHUP, and
// SIGINT from a terminal) reaches the window as the end-session message
// (wParam and lParam 1), so that the program keeps its work on its own
// thread before it quits. The handler only writes the signal into a pipe;
// a watcher thread posts the message.
// While installed, a second install is refused. 0, or 24 when the pipe or
// the thread cannot be made (nothing is installed then).
int InstallTerminationSignals(WindowHandle window);
// The signals take their default action again; the watcher ends.
void RemoveTerminationSignals();
// Whether the system has told the end of the session, for loops that do not
// read the program's queue.
bool IsSessionEnding();

}  // namespace platform
