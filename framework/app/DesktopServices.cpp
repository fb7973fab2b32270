/*
 * Answers questions about monitors in screen coordinates and puts yes-or-no questions to the user.
 * The window-based queries first turn the window into a platform handle, with the main window
 * standing in for null, and then copy a platform rectangle into the caller's out parameter. A
 * rectangle is written on every path, so callers get no failure to test for.
 */
#include "framework/app/DesktopServices.h"

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/base/ModalGuards.h"
#include "platform/MessageBox.h"
#include "platform/Monitors.h"

namespace {

tCRect ToRect(const platform::WindowRect& r) { return {r.left, r.top, r.right, r.bottom}; }

platform::WindowHandle HandleOf(CWinWindow* window) {
  if (!window) window = GetMainWindow();
  return window ? window->GetHandle() : 0;
}

}  // namespace

void GetWorkArea(tCRect& out, CWinWindow* window) {
  platform::MonitorInfo monitor;
  const platform::WindowHandle handle = HandleOf(window);
  if (!handle || !platform::GetMonitorFromWindow(handle, monitor))
    monitor = platform::GetPrimaryMonitor();
  out = ToRect(monitor.work);
}

void GetMonitorRectAt(tCRect& out, int x, int y, int whole) {
  std::vector<platform::MonitorInfo> monitors;
  if (!platform::GetMonitors(monitors)) {
    out = ToRect(platform::GetPrimaryMonitor().work);
    return;
  }
  platform::MonitorInfo monitor;
  if (!platform::GetMonitorFromPoint(x, y, monitor)) {
    // A point can lie on no monitor, for instance beside displays of unequal height. This result
    // differs from the fallback above, which is for an unreadable monitor list.
    out = {0, 0, 0, 0};
    return;
  }
  out = ToRect(whole ? monitor.whole : monitor.work);
}

void GetVirtualScreenRect(tCRect& out) { out = ToRect(platform::GetVirtualScreen()); }

void GetMonitorRect(tCRect& out, CWinWindow* window) {
  platform::MonitorInfo monitor;
  const platform::WindowHandle handle = HandleOf(window);
  if (!handle || !platform::GetMonitorFromWindow(handle, monitor)) {
    const platform::WindowRect primary = platform::GetPrimaryMonitor().whole;
    // Only the primary monitor's size is used here, moved to the origin.
    out = {0, 0, primary.right - primary.left, primary.bottom - primary.top};
    return;
  }
  out = ToRect(monitor.whole);
}

int AskYesNo(const tCString& text, const tCString& caption) {
  CursorShowGuard cursor;
  cursor.Begin();
  const int answer =
      platform::ShowMessageBox(text.View(), caption.View(), HandleOf(nullptr),
                               platform::kMessageBoxYesNo);
  cursor.End();
  return answer == platform::kMessageBoxAnswerYes ? 1 : 0;
}
