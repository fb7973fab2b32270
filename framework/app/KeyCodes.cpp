/*
 * Translates virtual keys into the program's key codes. Special keys are looked up first and win
 * whatever modifiers are held; then Control allows a small set of its own, and last Alt passes
 * most other keys through by their virtual key value.
 */
#include "framework/app/KeyCodes.h"

#include "platform/VirtualKeys.h"

namespace {

using namespace platform;

int SpecialKeyCode(int virtualKey) {
  switch (virtualKey) {
    case kKeyPageUp: return kKeyCodePageUp;
    case kKeyPageDown: return kKeyCodePageDown;
    case kKeyEnd: return kKeyCodeEnd;
    case kKeyHome: return kKeyCodeHome;
    case kKeyLeft: return kKeyCodeLeft;
    case kKeyRight: return kKeyCodeRight;
    case kKeyUp: return kKeyCodeUp;
    case kKeyDown: return kKeyCodeDown;
    case kKeyDelete: return kKeyCodeDelete;
    default: break;
  }
  // F3 is two past F1, so it gives -248 + 2 = -246.
  if (virtualKey >= kKeyF1 && virtualKey <= kKeyF20) return kKeyCodeF1 + (virtualKey - kKeyF1);
  return kNoKeyCode;
}

int ControlKeyCode(int virtualKey, bool shift) {
  switch (virtualKey) {
    case kKeyNumpadAdd: return '+';
    case kKeyOemPlus: return shift ? '+' : '=';
    case kKeyOemMinus: return '-';
    case kKeyOemBackquote: return '`';
    case kKeyTab: return kKeyTab;
    default: break;
  }
  if (virtualKey >= kKeyDigit0 && virtualKey <= kKeyDigit9) return virtualKey;
  return kNoKeyCode;
}

}  // namespace

int KeyCodeForVirtualKey(int virtualKey, const SKeyModifiers& modifiers) {
  // The test relies on kNoKeyCode being 0 and on every special code being non-zero.
  if (const int special = SpecialKeyCode(virtualKey)) {
    if (virtualKey == kKeyF4 && modifiers.modalOpen && modifiers.alt) return kKeyCodeEscape;
    return special;
  }
  if (modifiers.control && virtualKey != kKeyControl)
    return ControlKeyCode(virtualKey, modifiers.shift);
  if (virtualKey == kKeyMenu || !modifiers.alt) return kNoKeyCode;
  // On Windows, Alt with the numpad digits enters a character by its number, so these keys give no
  // code.
  if (virtualKey >= kKeyNumpad0 && virtualKey <= kKeyNumpadAdd) return kNoKeyCode;
  return virtualKey;
}
