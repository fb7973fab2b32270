/*
 * Keeps one unowned pointer to the registered window switcher, which tCOtherWindowsOff looks up
 * afresh on construction and again on destruction.
 */
#include "framework/base/ModalWindows.h"

namespace {
tCModalWindows* gModalWindows = nullptr;
}  // namespace

void SetModalWindows(tCModalWindows* windows) { gModalWindows = windows; }
tCModalWindows* GetModalWindows() { return gModalWindows; }

tCOtherWindowsOff::tCOtherWindowsOff() {
  if (gModalWindows) gModalWindows->DisableAllButMainWindow();
}

tCOtherWindowsOff::~tCOtherWindowsOff() {
  if (gModalWindows) gModalWindows->EnableAllButMainWindow();
}
