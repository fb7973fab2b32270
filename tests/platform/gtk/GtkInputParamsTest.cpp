/*
 * Pins down how GDK input values are packed into message parameters: mouse flags, key parameters,
 * control characters, and wheel and size words. The functions are called directly with constants,
 * so no display or window is needed.
 */
#include "platform/gtk/GtkInputParams.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include "platform/Messages.h"

namespace platform::gtk {
namespace {

TEST(GtkInputParamsTest, ButtonEventsShowTheStateAfterTheEvent) {
  // GDK reports the state before the event: a press adds its button, a
  // release takes it away.
  EXPECT_EQ(MouseFlagsAfterButton(0, 1, true), kMouseLeftButton);
  EXPECT_EQ(MouseFlagsAfterButton(GDK_BUTTON1_MASK, 1, false), 0u);
  // Button 3 is the right one and button 2 the middle one; modifiers and buttons already held stay
  // in the result.
  EXPECT_EQ(MouseFlagsAfterButton(GDK_SHIFT_MASK | GDK_BUTTON1_MASK, 3, true),
            kMouseShift | kMouseLeftButton | kMouseRightButton);
  EXPECT_EQ(MouseFlagsAfterButton(GDK_CONTROL_MASK, 2, true), kMouseControl | kMouseMiddleButton);
  // Alt and the extra buttons have no bit.
  EXPECT_EQ(MouseFlagsOfState(GDK_MOD1_MASK | GDK_BUTTON4_MASK), 0u);
  EXPECT_EQ(MouseFlagsAfterButton(0, 8, true), 0u);
}

TEST(GtkInputParamsTest, KeyParamCarriesScanCodeAndTransitionBits) {
  // The scan code sits in bits 16 to 23 above a repeat count of 1: 0x1E << 16 | 1 is 0x001E0001.
  // The flags after it add bit 24, bit 29 and bit 30 in turn.
  EXPECT_EQ(KeyParam({0x1E, false, false, false, false}), 0x001E0001);
  EXPECT_EQ(KeyParam({0x4B, true, false, false, false}), 0x014B0001);
  EXPECT_EQ(KeyParam({0x3E, false, true, false, false}), 0x203E0001);
  // An auto-repeat press: the key was down already.
  EXPECT_EQ(KeyParam({0x1E, false, false, true, false}), 0x401E0001);
  // A release sets bits 30 and 31 together. The unsigned literal keeps a 64-bit result positive
  // instead of sign-extending it.
  EXPECT_EQ(KeyParam({0x1E, false, false, false, true}), static_cast<intptr_t>(0xC01E0001u));
}

TEST(GtkInputParamsTest, ControlCharacters) {
  struct Case {
    uint32_t keyValue;
    bool control;
    char16_t character;
  };
  // With Control, a letter gives its place in the alphabet whatever its case: a is 1, Z is 26.
  // Zero means that the key has no control character.
  const Case cases[] = {
      {GDK_KEY_Escape, false, 27},      {GDK_KEY_Return, false, 13},
      {GDK_KEY_KP_Enter, false, 13},    {GDK_KEY_BackSpace, false, 8},
      {GDK_KEY_Tab, false, 9},          {GDK_KEY_a, true, 1},
      {GDK_KEY_Z, true, 26},            {GDK_KEY_bracketleft, true, 27},
      {GDK_KEY_a, false, 0},            {GDK_KEY_1, true, 0},
      {GDK_KEY_Delete, false, 0},       {GDK_KEY_F1, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ControlCharacterOf(c.keyValue, c.control), c.character) << std::hex << c.keyValue;
}

TEST(GtkInputParamsTest, WheelAndSizeWords) {
  const uintptr_t up = WheelParam(120, kMouseLeftButton);
  EXPECT_EQ(static_cast<int16_t>(up >> 16), 120);
  EXPECT_EQ(up & 0xFFFF, kMouseLeftButton);
  // The delta is signed: -120 is stored as 0xFF88 in the upper word and has to be read back
  // through int16_t.
  EXPECT_EQ(static_cast<int16_t>(WheelParam(-120, 0) >> 16), -120);
  EXPECT_EQ(SizeParam(640, 480), (480 << 16) | 640);
  EXPECT_EQ(PointParamX(SizeParam(640, 480)), 640);
  EXPECT_EQ(PointParamY(SizeParam(640, 480)), 480);
}

}  // namespace
}  // namespace platform::gtk
