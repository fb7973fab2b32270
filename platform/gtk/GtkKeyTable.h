#pragma once
#include <cstdint>
#include <vector>

namespace platform::gtk {

// What key messages need of a key: its virtual-key code and whether it is
// one of the keys that carry the extended bit (the cursor block, the
// right-hand modifiers, keypad Enter and divide).
struct VirtualKey {
  int code = 0;
  bool extended = false;
};

// The virtual key of a GDK key value; code 0 for a key the table does not
// know. Letters map to their capital whatever the case of the key value.
VirtualKey VirtualKeyOfKeyValue(uint32_t keyValue);

// Every key value that gives the virtual key, so that the key state can be
// asked of the physical keys that produce it.
std::vector<uint32_t> KeyValuesOfVirtualKey(int virtualKey);

}  // namespace platform::gtk
