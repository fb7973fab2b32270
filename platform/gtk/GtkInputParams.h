#pragma once
#include <cstdint>

// The wParam and lParam words of input messages, built from what a GDK
// event tells. Plain values in and out, so that they are checked without a
// display.
namespace platform::gtk {

// GDK's modifier state (buttons and keys held before the event) as the
// button and modifier bits of mouse messages.
uintptr_t MouseFlagsOfState(unsigned modifierState);
// The same after a button event: a press adds its button, a release takes
// it away. GDK buttons: 1 left, 2 middle, 3 right.
uintptr_t MouseFlagsAfterButton(unsigned modifierState, unsigned button, bool pressed);

// The key message's lParam: repeat count 1, the scan code in bits 16-23,
// the extended bit 24, bit 29 while Alt is held, bit 30 when the key was
// already down, and for a release bits 30 and 31.
struct KeyEvent {
  int scanCode = 0;
  bool extended = false;
  bool altHeld = false;
  bool wasDown = false;
  bool released = false;
};
intptr_t KeyParam(const KeyEvent& key);

// The character a key gives without the input method: Escape, Enter,
// Backspace and Tab give their control characters, and with Ctrl the
// letters give 1 to 26 and the bracket keys 27 to 29; 0 for none.
char16_t ControlCharacterOf(uint32_t keyValue, bool controlHeld);

// The wheel message's wParam: the signed delta (120 a notch) in the high
// half of the low 32 bits, the mouse flags in the low half.
uintptr_t WheelParam(int delta, uintptr_t mouseFlags);

// The size message's lParam: width in the low 16 bits, height in the next.
intptr_t SizeParam(int width, int height);

}  // namespace platform::gtk
