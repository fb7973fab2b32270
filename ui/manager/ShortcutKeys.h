#pragma once
#include <cstdint>

// The keyboard shortcuts as the interface manager asks after them. The
// shortcut manager implements it; it lies above this library, since it runs
// its commands through the interface manager.
class CTN3ShortcutKeys {
 public:
  // The key code of the command's first shortcut; 0 when it has none.
  virtual int FindShortcutKeyCode(int32_t command) = 0;

 protected:
  ~CTN3ShortcutKeys() = default;
};
