#pragma once
#include <gdk/gdk.h>

namespace platform::gtk {

// Whether a key or mouse button is down at this moment, asked of the X
// server rather than taken from delivered events, so that polling loops
// see a release that is still queued. Buttons are the physical ones
// (virtual keys 1 left, 2 right, 4 middle) whatever the user's swap.
bool IsVirtualKeyDown(GdkDisplay* display, int virtualKey);

// Whether the X pointer mapping makes the physical right button the
// primary one.
bool AreButtonsSwapped(GdkDisplay* display);

// Whether no window holds the keyboard focus, so that X moves it with the
// pointer (the focus on the pointer's root or on the root window, as
// without a window manager): a window then loses the focus whenever the
// pointer leaves it.
bool IsFocusFollowingPointer(GdkDisplay* display);

}  // namespace platform::gtk
