#pragma once
#include "framework/base/WideString.h"

// Records kept on the stack around a modal box or dialog, so that the user
// sees the system cursor while it is open and the application's cursors and
// tick work come back as they were. Begin or save first, then end or
// restore in the reverse order on every way out. Without a registered
// application they do nothing.

// Hides both cursors, remembering which one was visible.
struct CursorStateSaver {
  int systemCursorWasVisible = 0;
  int customCursorWasVisible = 0;
  void Save();
  void Restore();
};

// Shows the system cursor for the guarded scope.
struct CursorShowGuard {
  int systemCursorWasVisible = 1;
  void Begin();
  void End();
};

// Holds back the tick's window and widget work while a modal box runs its
// own message loop.
struct AppFlagSuspender {
  int tickWasReady = 0;
  void Begin();
  void End();
};

// Shows a one-button message box inside all three records above. The main
// window's timers would keep firing behind the box; they are killed and not
// restarted afterwards.
void ShowGuardedMessage(const tCString& text, const tCString& caption);
