#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"

class tCCmdTarget;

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

  // Offers a notification (0xF1xxxxxx) to the application's handlers in turn
  // and returns the first non-zero answer, 0 when nobody answered. A
  // non-zero answer to a progress notification means "cancel".
  virtual int DispatchNotification(uint32_t /*code*/, tCCmdTarget* /*sender*/,
                                   int64_t /*payload*/) {
    return 0;
  }

  // The first save remembers which cursor is visible and shows the system
  // cursor; later saves do nothing until a restore puts that state back.
  // An application without standard cursors keeps these defaults.
  virtual void SaveCursorState() {}
  virtual void RestoreCursorState() {}
  // Standard cursor types: 0 arrow, 1 hand, 2 wait, 3 cross, 4 no-entry,
  // 5 text I-beam; another value is stored without changing the cursor.
  virtual int GetCursorType() { return 0; }
  virtual void SetCursorType(int /*type*/) {}
};

// Null unregisters.
void SetAppServices(tCAppServices* services);
tCAppServices* GetAppServices();
