#pragma once
#include <memory>

#include "platform/Backend.h"

namespace platform {

// The desktop backend: GTK 3 windows on the X11 display named by DISPLAY
// (the layer needs global screen coordinates, so GDK is held to X11, which
// also runs under XWayland). Null when no X display can be opened. While
// the backend lives, message boxes are GTK dialogs. It belongs to the
// thread that made it, which becomes the UI thread; install it with
// SetBackend before any window is made.
std::unique_ptr<Backend> CreateGtkBackend();

}  // namespace platform
