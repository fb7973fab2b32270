#pragma once
#include "framework/base/BaseObject.h"

// Switches the program's other windows off while a modal dialog is open, so
// that nothing but the dialog takes input. The window list lives in the
// application library above this one, which registers the implementation;
// while none is registered no window is touched.
class tCModalWindows : public tCBaseObject {
 public:
  virtual void DisableAllButMainWindow() = 0;
  virtual void EnableAllButMainWindow() = 0;
};

// Null unregisters.
void SetModalWindows(tCModalWindows* windows);
tCModalWindows* GetModalWindows();

// Keeps the other windows switched off for its lifetime.
class tCOtherWindowsOff {
 public:
  tCOtherWindowsOff();
  ~tCOtherWindowsOff();
  tCOtherWindowsOff(const tCOtherWindowsOff&) = delete;
  tCOtherWindowsOff& operator=(const tCOtherWindowsOff&) = delete;
};
