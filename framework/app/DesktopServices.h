#pragma once
#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"

class CWinWindow;

// Monitors and work areas, in screen pixels, corners in order. A null
// window stands for the main window.

// The work area of the monitor nearest the window; the primary monitor's
// work area when there is no window, no platform window or no monitor.
void GetWorkArea(tCRect& out, CWinWindow* window);
// The monitor holding the point: whole when `whole` is non-zero, else its
// work area; the primary work area when the monitors cannot be read; the
// empty rectangle when no monitor holds the point.
void GetMonitorRectAt(tCRect& out, int x, int y, int whole);
// Around all monitors.
void GetVirtualScreenRect(tCRect& out);
// The whole monitor nearest the window; the primary screen from (0, 0)
// when there is no window or platform window, or the monitors cannot be read.
void GetMonitorRect(tCRect& out, CWinWindow* window);

// A box with Yes and No, the system cursor shown for its time; 1 for Yes,
// else 0.
int AskYesNo(const tCString& text, const tCString& caption);
