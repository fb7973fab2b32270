/*
 * Checks the table between GDK key values and virtual keys in both directions. Forward, a key
 * value gives a code and an extended flag, or code 0 when there is none. Backward, a virtual key
 * gives a list of key values, and looking those up again must return the same key.
 */
#include "platform/gtk/GtkKeyTable.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/VirtualKeys.h"

namespace platform::gtk {
namespace {

// The extended flag separates keys that share one virtual key, such as the Enter of the main block
// and that of the keypad.
struct KeyCase {
  uint32_t keyValue;
  int virtualKey;
  bool extended;
};

TEST(GtkKeyTableTest, KeyValuesGiveTheirVirtualKeys) {
  // Navigation keys are extended on their own block and plain on the keypad, while Enter and
  // Divide are extended on the keypad. Right Control is extended, but right Shift is not. Shifted
  // and unshifted symbols of one key, such as plus and equal, share a code.
  const KeyCase cases[] = {
      {GDK_KEY_a, 'A', false},
      {GDK_KEY_Z, 'Z', false},
      {GDK_KEY_0, '0', false},
      {GDK_KEY_9, '9', false},
      {GDK_KEY_Page_Up, kKeyPageUp, true},
      {GDK_KEY_KP_Page_Down, kKeyPageDown, false},
      {GDK_KEY_Home, kKeyHome, true},
      {GDK_KEY_Left, kKeyLeft, true},
      {GDK_KEY_KP_Down, kKeyDown, false},
      {GDK_KEY_Delete, kKeyDelete, true},
      {GDK_KEY_Escape, kKeyEscape, false},
      {GDK_KEY_ISO_Left_Tab, kKeyTab, false},
      {GDK_KEY_KP_Enter, kKeyReturn, true},
      {GDK_KEY_Shift_R, kKeyShift, false},
      {GDK_KEY_Control_R, kKeyControl, true},
      {GDK_KEY_Alt_L, kKeyMenu, false},
      {GDK_KEY_Menu, kKeyApps, true},
      {GDK_KEY_F1, kKeyF1, false},
      {GDK_KEY_F4, kKeyF4, false},
      {GDK_KEY_F20, kKeyF20, false},
      {GDK_KEY_F24, kKeyF24, false},
      {GDK_KEY_KP_5, kKeyNumpad0 + 5, false},
      {GDK_KEY_KP_Add, kKeyNumpadAdd, false},
      {GDK_KEY_KP_Divide, kKeyNumpadDivide, true},
      {GDK_KEY_equal, kKeyOemPlus, false},
      {GDK_KEY_plus, kKeyOemPlus, false},
      {GDK_KEY_minus, kKeyOemMinus, false},
      {GDK_KEY_grave, kKeyOemBackquote, false},
      {GDK_KEY_bracketright, kKeyOemCloseBracket, false},
  };
  for (const KeyCase& key : cases) {
    const VirtualKey found = VirtualKeyOfKeyValue(key.keyValue);
    EXPECT_EQ(found.code, key.virtualKey) << std::hex << key.keyValue;
    EXPECT_EQ(found.extended, key.extended) << std::hex << key.keyValue;
  }
}

TEST(GtkKeyTableTest, KeysWithoutACodeOfTheirOwnGiveNone) {
  for (const uint32_t keyValue : {uint32_t{GDK_KEY_exclam}, uint32_t{GDK_KEY_Cyrillic_a},
                                  uint32_t{GDK_KEY_VoidSymbol}, uint32_t{0}})
    EXPECT_EQ(VirtualKeyOfKeyValue(keyValue).code, 0) << std::hex << keyValue;
}

// Only the code is compared on the way back, since key values of one virtual key can differ in
// their extended flag.
TEST(GtkKeyTableTest, EveryKeyValueOfAVirtualKeyMapsBackToIt) {
  for (const int virtualKey : {int{'Q'}, int{'7'}, kKeyShift, kKeyReturn, kKeyPageUp, kKeyOemPlus,
                               kKeyF1 + 11}) {
    const std::vector<uint32_t> keyValues = KeyValuesOfVirtualKey(virtualKey);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(keyValues.empty()) << virtualKey;
    for (const uint32_t keyValue : keyValues)
      EXPECT_EQ(VirtualKeyOfKeyValue(keyValue).code, virtualKey) << std::hex << keyValue;
  }
  // Both cases of a letter are the same key.
  const std::vector<uint32_t> letter = KeyValuesOfVirtualKey('Q');
  EXPECT_NE(std::find(letter.begin(), letter.end(), uint32_t{GDK_KEY_q}), letter.end());
  // A code without key values gives an empty list.
  EXPECT_TRUE(KeyValuesOfVirtualKey(0xFF).empty());
}

}  // namespace
}  // namespace platform::gtk
