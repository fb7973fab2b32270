/*
 * Answers whether keys or buttons are down and where the focus is by asking the X server on each
 * call, with nothing cached in between. A button goes through the server's pointer mapping and is
 * then looked up in the pointer's state mask. A key goes from virtual key to key values to
 * keycodes, which are tested against the server's key bitmap. A null display, or one that is not
 * X11, gives false.
 */
#include "platform/gtk/GtkInputState.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "platform/Messages.h"
#include "platform/gtk/GtkKeyTable.h"

namespace platform::gtk {

namespace {

// The logical button that a physical one (1 left, 2 middle, 3 right)
// produces under the server's pointer mapping.
unsigned LogicalButton(GdkDisplay* display, unsigned physical) {
  unsigned char map[3] = {1, 2, 3};
  // The call returns how many buttons the pointer has, which may be more than the 3 entries it
  // fills. With fewer buttons than the one asked for, the number passes through unmapped.
  if (XGetPointerMapping(GDK_DISPLAY_XDISPLAY(display), map, 3) < static_cast<int>(physical))
    return physical;
  return map[physical - 1];
}

bool IsPhysicalButtonDown(GdkDisplay* display, unsigned physical) {
  const unsigned logical = LogicalButton(display, physical);
  // A mapping of 0 means the button is disabled, and the state mask has bits for buttons 1 to 5
  // only.
  if (logical < 1 || logical > 5) return false;
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return false;
  GdkModifierType state = static_cast<GdkModifierType>(0);
  GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
  gdk_device_get_state(pointer, root, nullptr, &state);
  return (state & (GDK_BUTTON1_MASK << (logical - 1))) != 0;
}

bool IsKeyCodeDown(const char (&keys)[32], unsigned keyCode) {
  // One bit per keycode: 38 is bit 6 of byte 4.
  return keyCode < 256 && (keys[keyCode / 8] & (1 << (keyCode % 8))) != 0;
}

}  // namespace

bool IsVirtualKeyDown(GdkDisplay* display, int virtualKey) {
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  switch (virtualKey) {
    case kKeyLeftButton: return IsPhysicalButtonDown(display, 1);
    case kKeyRightButton: return IsPhysicalButtonDown(display, 3);
    case kKeyMiddleButton: return IsPhysicalButtonDown(display, 2);
    default: break;
  }
  char keys[32] = {};
  XQueryKeymap(GDK_DISPLAY_XDISPLAY(display), keys);
  GdkKeymap* keymap = gdk_keymap_get_for_display(display);
  // One pressed key is enough: the Shift code lists both Shift keys, and a key value may sit on
  // several keycodes.
  for (const uint32_t keyValue : KeyValuesOfVirtualKey(virtualKey)) {
    GdkKeymapKey* entries = nullptr;
    int count = 0;
    if (!gdk_keymap_get_entries_for_keyval(keymap, keyValue, &entries, &count)) continue;
    bool down = false;
    for (int i = 0; i < count && !down; ++i) down = IsKeyCodeDown(keys, entries[i].keycode);
    // GDK hands over the array, so it is freed before either way out of the loop.
    g_free(entries);
    if (down) return true;
  }
  return false;
}

bool AreButtonsSwapped(GdkDisplay* display) {
  return display && GDK_IS_X11_DISPLAY(display) && LogicalButton(display, 1) == 3;
}

bool IsFocusFollowingPointer(GdkDisplay* display) {
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* connection = GDK_DISPLAY_XDISPLAY(display);
  Window focus = None;
  int revertTo = 0;
  XGetInputFocus(connection, &focus, &revertTo);
  // A focus of None matches neither value and gives false.
  return focus == PointerRoot || focus == DefaultRootWindow(connection);
}

}  // namespace platform::gtk
