#pragma once
#include <string>

namespace tintora_test {

// Asks a top-level window to close as a window manager does when its
// close button is pressed (WM_DELETE_WINDOW); false when the display cannot
// be reached.
bool SendCloseRequest(const std::string& display, unsigned long window);

}  // namespace tintora_test
