/*
 * Keeps the window list in a function-local static, so it exists before the first window
 * registers, whatever the initialisation order.
 */
#include "framework/app/AppWindowList.h"

tCArray<CWinWindow*>& OpenWindowList() {
  static tCArray<CWinWindow*> windows;
  return windows;
}

int RegisterAppWindow(CWinWindow* window, int flag) {
  tCArray<CWinWindow*>& windows = OpenWindowList();
  if (flag) return windows.Add(window);
  for (int i = windows.GetCount() - 1; i >= 0; --i)
    if (windows[i] == window) windows.RemoveAt(i, 1);
  return 0;
}
