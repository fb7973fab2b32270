/*
 * Packs GDK button, modifier, key, wheel and size values into the integer words that input
 * messages carry. Each function works from its arguments alone and keeps no state. For buttons,
 * GDK's state mask is first turned into message flags, which are then corrected for the button
 * that has just changed.
 */
#include "platform/gtk/GtkInputParams.h"

#include <gdk/gdk.h>

#include "platform/Messages.h"

namespace platform::gtk {

namespace {

uintptr_t FlagOfButton(unsigned button) {
  switch (button) {
    case 1: return kMouseLeftButton;
    case 2: return kMouseMiddleButton;
    case 3: return kMouseRightButton;
    default: return 0;
  }
}

}  // namespace

uintptr_t MouseFlagsOfState(unsigned modifierState) {
  uintptr_t flags = 0;
  if (modifierState & GDK_BUTTON1_MASK) flags |= kMouseLeftButton;
  if (modifierState & GDK_BUTTON2_MASK) flags |= kMouseMiddleButton;
  if (modifierState & GDK_BUTTON3_MASK) flags |= kMouseRightButton;
  if (modifierState & GDK_SHIFT_MASK) flags |= kMouseShift;
  if (modifierState & GDK_CONTROL_MASK) flags |= kMouseControl;
  return flags;
}

uintptr_t MouseFlagsAfterButton(unsigned modifierState, unsigned button, bool pressed) {
  const uintptr_t flags = MouseFlagsOfState(modifierState);
  // A button other than 1 to 3 maps to 0, so a press or release of it leaves the flags as they
  // were.
  return pressed ? flags | FlagOfButton(button) : flags & ~FlagOfButton(button);
}

intptr_t KeyParam(const KeyEvent& key) {
  // Scan code 0x1E newly pressed gives 0x001E0001; its release sets bits 30 and 31 as well, giving
  // 0xC01E0001.
  uint32_t param = 1u | (static_cast<uint32_t>(key.scanCode & 0xFF) << 16);
  if (key.extended) param |= 1u << 24;
  if (key.altHeld) param |= 1u << 29;
  if (key.wasDown || key.released) param |= 1u << 30;
  if (key.released) param |= 1u << 31;
  return static_cast<intptr_t>(param);
}

char16_t ControlCharacterOf(uint32_t keyValue, bool controlHeld) {
  switch (keyValue) {
    case GDK_KEY_Escape: return 27;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return 13;
    case GDK_KEY_BackSpace: return 8;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab: return 9;
    default: break;
  }
  // The keys above answer with or without Ctrl; the rest need it.
  if (!controlHeld) return 0;
  // Ctrl+C gives 3. Capitals are handled too, since Shift or Caps Lock changes the key value.
  if (keyValue >= GDK_KEY_a && keyValue <= GDK_KEY_z)
    return static_cast<char16_t>(keyValue - GDK_KEY_a + 1);
  if (keyValue >= GDK_KEY_A && keyValue <= GDK_KEY_Z)
    return static_cast<char16_t>(keyValue - GDK_KEY_A + 1);
  if (keyValue == GDK_KEY_bracketleft) return 27;
  if (keyValue == GDK_KEY_backslash) return 28;
  if (keyValue == GDK_KEY_bracketright) return 29;
  return 0;
}

uintptr_t WheelParam(int delta, uintptr_t mouseFlags) {
  // Going through 16 bits keeps a negative delta's sign from spreading upwards: -120 becomes
  // 0xFF88.
  const uintptr_t high = static_cast<uint16_t>(static_cast<int16_t>(delta));
  return (high << 16) | (mouseFlags & 0xFFFF);
}

intptr_t SizeParam(int width, int height) {
  // 800 by 600 gives 0x02580320.
  return static_cast<intptr_t>((static_cast<uint32_t>(height & 0xFFFF) << 16) |
                               static_cast<uint32_t>(width & 0xFFFF));
}

}  // namespace platform::gtk
