#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"

// What the framework base needs of the application object, which lives in a
// library above it. The application registers itself at construction; while
// nothing is registered (tests, early start-up) the base behaves as if there
// were no application and no main window.
class tCAppServices : public tCBaseObject {
 public:
  // The main window's platform handle, 0 when there is no main window.
  virtual uint64_t GetMainWindowHandle() = 0;
  virtual void KillMainWindowTimer(int timerId) = 0;

  virtual int IsSystemCursorVisible() = 0;
  virtual int IsCustomCursorVisible() = 0;
  virtual int ShowSystemCursor() = 0;
  virtual int HideSystemCursor() = 0;
  virtual void ShowCustomCursor() = 0;
  virtual void HideAllCursors() = 0;

  // The tick-work flag: while clear, the periodic tick skips window work.
  virtual int IsTickReady() = 0;
  virtual void SetTickReady() = 0;
  virtual void ClearTickReady() = 0;
};

// Null unregisters.
void SetAppServices(tCAppServices* services);
tCAppServices* GetAppServices();
