#pragma once
#include "platform/Messages.h"

namespace platform {

// A window that only shows something (a tip beside the pointer) never
// takes the keys from the window that has them: SetFocus and
// SetActiveWindow leave the focus and the active window as they are, and
// the display is asked not to give it the focus when it shows. A window
// takes the focus until told otherwise.
void SetWindowTakesFocus(WindowHandle window, bool takes);

}  // namespace platform
