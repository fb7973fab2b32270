/*
 * Maps GDK key values to virtual-key codes and back. Letters and digits need no rows, because a
 * capital's or digit's key value equals its virtual-key code; the other known keys sit in one
 * constant table that both directions scan from the top. A key value takes the first row that
 * matches, while a virtual key collects all of its rows, so it may give several key values.
 */
#include "platform/gtk/GtkKeyTable.h"

#include <gdk/gdkkeysyms.h>

namespace platform::gtk {

namespace {

// Several rows may share a virtual key, but each key value has one row: a second would never be
// reached when looking up by key value.
struct KeyEntry {
  uint32_t keyValue;
  int virtualKey;
  // Tells apart keys that share a code: Left and KP_Left are both 0x25, and only Left sets this.
  bool extended;
};

// Key values that have no virtual key of their own (shifted symbols, other
// scripts' letters) are not here: the window code then asks for the key's
// unshifted value in the first keyboard group.
constexpr KeyEntry kKeys[] = {
    {GDK_KEY_BackSpace, 0x08, false},
    {GDK_KEY_Tab, 0x09, false},
    {GDK_KEY_ISO_Left_Tab, 0x09, false},
    {GDK_KEY_Clear, 0x0C, false},
    {GDK_KEY_KP_Begin, 0x0C, false},
    {GDK_KEY_Return, 0x0D, false},
    {GDK_KEY_KP_Enter, 0x0D, true},
    {GDK_KEY_Shift_L, 0x10, false},
    {GDK_KEY_Shift_R, 0x10, false},
    {GDK_KEY_Control_L, 0x11, false},
    {GDK_KEY_Control_R, 0x11, true},
    {GDK_KEY_Alt_L, 0x12, false},
    {GDK_KEY_Alt_R, 0x12, true},
    {GDK_KEY_Meta_L, 0x12, false},
    {GDK_KEY_Meta_R, 0x12, true},
    {GDK_KEY_Pause, 0x13, false},
    {GDK_KEY_Caps_Lock, 0x14, false},
    {GDK_KEY_Escape, 0x1B, false},
    {GDK_KEY_space, 0x20, false},
    {GDK_KEY_KP_Space, 0x20, false},
    {GDK_KEY_Page_Up, 0x21, true},
    {GDK_KEY_KP_Page_Up, 0x21, false},
    {GDK_KEY_Page_Down, 0x22, true},
    {GDK_KEY_KP_Page_Down, 0x22, false},
    {GDK_KEY_End, 0x23, true},
    {GDK_KEY_KP_End, 0x23, false},
    {GDK_KEY_Home, 0x24, true},
    {GDK_KEY_KP_Home, 0x24, false},
    {GDK_KEY_Left, 0x25, true},
    {GDK_KEY_KP_Left, 0x25, false},
    {GDK_KEY_Up, 0x26, true},
    {GDK_KEY_KP_Up, 0x26, false},
    {GDK_KEY_Right, 0x27, true},
    {GDK_KEY_KP_Right, 0x27, false},
    {GDK_KEY_Down, 0x28, true},
    {GDK_KEY_KP_Down, 0x28, false},
    {GDK_KEY_Select, 0x29, false},
    {GDK_KEY_Print, 0x2C, true},
    {GDK_KEY_Insert, 0x2D, true},
    {GDK_KEY_KP_Insert, 0x2D, false},
    {GDK_KEY_Delete, 0x2E, true},
    {GDK_KEY_KP_Delete, 0x2E, false},
    {GDK_KEY_Help, 0x2F, false},
    {GDK_KEY_Super_L, 0x5B, true},
    {GDK_KEY_Super_R, 0x5C, true},
    {GDK_KEY_Menu, 0x5D, true},
    {GDK_KEY_KP_0, 0x60, false},
    {GDK_KEY_KP_1, 0x61, false},
    {GDK_KEY_KP_2, 0x62, false},
    {GDK_KEY_KP_3, 0x63, false},
    {GDK_KEY_KP_4, 0x64, false},
    {GDK_KEY_KP_5, 0x65, false},
    {GDK_KEY_KP_6, 0x66, false},
    {GDK_KEY_KP_7, 0x67, false},
    {GDK_KEY_KP_8, 0x68, false},
    {GDK_KEY_KP_9, 0x69, false},
    {GDK_KEY_KP_Multiply, 0x6A, false},
    {GDK_KEY_KP_Add, 0x6B, false},
    {GDK_KEY_KP_Separator, 0x6C, false},
    {GDK_KEY_KP_Subtract, 0x6D, false},
    {GDK_KEY_KP_Decimal, 0x6E, false},
    {GDK_KEY_KP_Divide, 0x6F, true},
    {GDK_KEY_F1, 0x70, false},
    {GDK_KEY_F2, 0x71, false},
    {GDK_KEY_F3, 0x72, false},
    {GDK_KEY_F4, 0x73, false},
    {GDK_KEY_F5, 0x74, false},
    {GDK_KEY_F6, 0x75, false},
    {GDK_KEY_F7, 0x76, false},
    {GDK_KEY_F8, 0x77, false},
    {GDK_KEY_F9, 0x78, false},
    {GDK_KEY_F10, 0x79, false},
    {GDK_KEY_F11, 0x7A, false},
    {GDK_KEY_F12, 0x7B, false},
    {GDK_KEY_F13, 0x7C, false},
    {GDK_KEY_F14, 0x7D, false},
    {GDK_KEY_F15, 0x7E, false},
    {GDK_KEY_F16, 0x7F, false},
    {GDK_KEY_F17, 0x80, false},
    {GDK_KEY_F18, 0x81, false},
    {GDK_KEY_F19, 0x82, false},
    {GDK_KEY_F20, 0x83, false},
    {GDK_KEY_F21, 0x84, false},
    {GDK_KEY_F22, 0x85, false},
    {GDK_KEY_F23, 0x86, false},
    {GDK_KEY_F24, 0x87, false},
    {GDK_KEY_Num_Lock, 0x90, true},
    {GDK_KEY_Scroll_Lock, 0x91, false},
    {GDK_KEY_semicolon, 0xBA, false},
    {GDK_KEY_equal, 0xBB, false},
    {GDK_KEY_plus, 0xBB, false},
    {GDK_KEY_comma, 0xBC, false},
    {GDK_KEY_minus, 0xBD, false},
    {GDK_KEY_period, 0xBE, false},
    {GDK_KEY_slash, 0xBF, false},
    {GDK_KEY_grave, 0xC0, false},
    {GDK_KEY_dead_grave, 0xC0, false},
    {GDK_KEY_bracketleft, 0xDB, false},
    {GDK_KEY_backslash, 0xDC, false},
    {GDK_KEY_bracketright, 0xDD, false},
    {GDK_KEY_apostrophe, 0xDE, false},
    {GDK_KEY_less, 0xE2, false},
};

// Serves key values and virtual-key codes alike, as the two agree in these ranges, 0x30 to 0x39
// and 0x41 to 0x5A. Small letters do not pass, and must not: as virtual-key codes, 0x61 is keypad
// 1 and 0x70 is F1.
bool IsLetterOrDigit(uint32_t keyValue) {
  return (keyValue >= GDK_KEY_0 && keyValue <= GDK_KEY_9) ||
         (keyValue >= GDK_KEY_A && keyValue <= GDK_KEY_Z);
}

}  // namespace

VirtualKey VirtualKeyOfKeyValue(uint32_t keyValue) {
  // Must come before the range test, which knows capitals only: a, 0x61, less 0x20 gives 0x41.
  if (keyValue >= GDK_KEY_a && keyValue <= GDK_KEY_z) keyValue -= GDK_KEY_a - GDK_KEY_A;
  if (IsLetterOrDigit(keyValue)) return {static_cast<int>(keyValue), false};
  for (const KeyEntry& entry : kKeys)
    if (entry.keyValue == keyValue) return {entry.virtualKey, entry.extended};
  // No row uses code 0, so it cannot be mistaken for a known key.
  return {};
}

std::vector<uint32_t> KeyValuesOfVirtualKey(int virtualKey) {
  std::vector<uint32_t> keyValues;
  // A negative code turns into a large unsigned number outside both ranges, and no row matches it
  // either, so the result is empty.
  const uint32_t asKeyValue = static_cast<uint32_t>(virtualKey);
  if (IsLetterOrDigit(asKeyValue)) {
    keyValues.push_back(asKeyValue);
    // Digits lie below A and stay single, while a letter gives both cases: 0x41 yields 0x41 and
    // 0x61.
    if (asKeyValue >= GDK_KEY_A) keyValues.push_back(asKeyValue + (GDK_KEY_a - GDK_KEY_A));
  }
  // Row order decides the order of the result. For 0x09 it is Tab, then ISO_Left_Tab; for 0xBB,
  // equal, then plus. KeyCharacterOfVirtualKey stops at the first one with a key in the keymap, so
  // moving rows can change the character it reports.
  for (const KeyEntry& entry : kKeys)
    if (entry.virtualKey == virtualKey) keyValues.push_back(entry.keyValue);
  // Empty for a code without keys; IsVirtualKeyDown then answers false and
  // KeyCharacterOfVirtualKey -1.
  return keyValues;
}

}  // namespace platform::gtk
