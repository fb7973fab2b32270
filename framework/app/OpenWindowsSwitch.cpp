#include "framework/app/OpenWindowsSwitch.h"

#include "framework/app/AppBase.h"
#include "framework/app/AppWindowList.h"

void COpenWindowsSwitch::SwitchAllButMainWindow(int enable) {
  CWinWindow* const mainWindow = GetMainWindow();
  const tCArray<CWinWindow*>& windows = OpenWindowList();
  for (int i = 0; i < windows.GetCount(); ++i)
    if (windows[i] != mainWindow) m_enableWindow(windows[i], enable);
}
