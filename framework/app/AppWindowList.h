#pragma once
#include "framework/base/Array.h"

class CWinWindow;

// Every open window of the framework, the main window among them, in the
// order they were made. Windows register themselves when made and leave
// when destroyed; the tick and the window procedure walk the list.
tCArray<CWinWindow*>& OpenWindowList();

// A set flag appends the window (0, or 5 when the list cannot grow); a
// clear flag removes every entry equal to it, from the last to the first
// (0).
int RegisterAppWindow(CWinWindow* window, int flag);
