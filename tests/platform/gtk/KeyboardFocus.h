#pragma once
#include <string>

namespace tintora_test {

// Where the keyboard focus is left when no window holds it, as without a
// window manager: on the pointer's root (the focus then follows the
// pointer) or on the root window (a focused window that went reverts its
// focus there).
enum class UnheldFocus { kPointerRoot, kRootWindow };

// Leaves the keyboard focus of the display unheld that way; false when the
// display cannot be reached.
bool LeaveFocusUnheld(const std::string& display, UnheldFocus focus);

}  // namespace tintora_test
