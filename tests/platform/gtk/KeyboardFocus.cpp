#include "tests/platform/gtk/KeyboardFocus.h"

#include <X11/Xlib.h>

namespace tintora_test {

bool LeaveFocusUnheld(const std::string& display, UnheldFocus focus) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return false;
  if (focus == UnheldFocus::kPointerRoot)
    XSetInputFocus(connection, PointerRoot, RevertToPointerRoot, CurrentTime);
  else
    XSetInputFocus(connection, DefaultRootWindow(connection), RevertToParent, CurrentTime);
  XSync(connection, False);
  XCloseDisplay(connection);
  return true;
}

}  // namespace tintora_test
