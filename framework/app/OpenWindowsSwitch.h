#pragma once
#include "framework/base/ModalWindows.h"

class CWinWindow;

// Switches every window of the open-window list but the main one off and on
// again around a modal dialog. The list is read anew each time, so a window
// closed while the dialog ran is not touched afterwards.
class COpenWindowsSwitch final : public tCModalWindows {
 public:
  // How one window is switched; the window class supplies it.
  typedef void (*EnableWindowFunction)(CWinWindow* window, int enable);

  // Switches the windows' input off and on through the platform.
  COpenWindowsSwitch();
  explicit COpenWindowsSwitch(EnableWindowFunction enableWindow) : m_enableWindow(enableWindow) {}

  void DisableAllButMainWindow() override { SwitchAllButMainWindow(0); }
  void EnableAllButMainWindow() override { SwitchAllButMainWindow(1); }

 private:
  void SwitchAllButMainWindow(int enable);

  EnableWindowFunction m_enableWindow;
};
