#pragma once
#include <gdk/gdk.h>

namespace platform::gtk {

// The GDK cursor of a standard cursor id of the platform layer; null for an
// id that is none of them (the windows then show the default arrow). The
// caller owns the cursor.
GdkCursor* CreateStandardCursor(GdkDisplay* display, int cursorId);
// The invisible cursor that stands for a hidden pointer.
GdkCursor* CreateHiddenCursor(GdkDisplay* display);

}  // namespace platform::gtk
