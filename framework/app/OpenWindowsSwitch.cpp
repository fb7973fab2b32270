/*
 * Goes through the current list of open windows and hands each one except the main window to the
 * stored switching function; the default one treats any non-zero value as input on and 0 as off.
 */
#include "framework/app/OpenWindowsSwitch.h"

#include "framework/app/AppBase.h"
#include "framework/app/AppWindowList.h"
#include "framework/app/WinWindow.h"
#include "platform/Window.h"

namespace {

void EnableInput(CWinWindow* window, int enable) {
  platform::EnableWindow(window->GetHandle(), enable != 0);
}

}  // namespace

COpenWindowsSwitch::COpenWindowsSwitch() : m_enableWindow(EnableInput) {}

void COpenWindowsSwitch::SwitchAllButMainWindow(int enable) {
  CWinWindow* const mainWindow = GetMainWindow();
  const tCArray<CWinWindow*>& windows = OpenWindowList();
  for (int i = 0; i < windows.GetCount(); ++i)
    if (windows[i] != mainWindow) m_enableWindow(windows[i], enable);
}
