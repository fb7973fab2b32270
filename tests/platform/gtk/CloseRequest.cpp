/*
 * Opens its own short-lived connection to the named display and sends the window a WM_PROTOCOLS
 * client message carrying WM_DELETE_WINDOW.
 */
#include "tests/platform/gtk/CloseRequest.h"

#include <X11/Xlib.h>

namespace tintora_test {

bool SendCloseRequest(const std::string& display, unsigned long window) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the X server delivers to the client that created the window. Success
  // does not mean that the window closed.
  const bool sent = XSendEvent(connection, window, False, NoEventMask, &event) != 0;
  XSync(connection, False);
  XCloseDisplay(connection);
  return sent;
}

}  // namespace tintora_test
