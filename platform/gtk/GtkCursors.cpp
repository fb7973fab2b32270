/*
 * Turns the platform layer's cursor ids into GDK cursors through a small table, and makes a blank
 * cursor for hiding the pointer.
 */
#include "platform/gtk/GtkCursors.h"

#include "platform/Cursor.h"

namespace platform::gtk {

namespace {

struct NamedCursor {
  int id;
  const char* name;
};

// The CSS cursor names, which every cursor theme provides.
constexpr NamedCursor kCursors[] = {
    {kCursorArrow, "default"},   {kCursorIBeam, "text"},       {kCursorWait, "wait"},
    {kCursorCross, "crosshair"}, {kCursorNo, "not-allowed"}, {kCursorHand, "pointer"},
};

}  // namespace

// GDK itself also returns null when it cannot find the name, so a known id is no guarantee of a
// cursor.
GdkCursor* CreateStandardCursor(GdkDisplay* display, int cursorId) {
  for (const NamedCursor& cursor : kCursors)
    if (cursor.id == cursorId) return gdk_cursor_new_from_name(display, cursor.name);
  return nullptr;
}

GdkCursor* CreateHiddenCursor(GdkDisplay* display) {
  return gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR);
}

}  // namespace platform::gtk
