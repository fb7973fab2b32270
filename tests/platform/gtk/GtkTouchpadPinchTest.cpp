/*
 * Drives one pinch through begin, update and end on a single object, checking the two synthetic
 * contacts after each step, since later steps build on earlier ones.
 */
#include "platform/gtk/GtkTouchpadPinch.h"

#include <gtest/gtest.h>

namespace platform::gtk {
namespace {

TEST(GtkTouchpadPinchTest, APinchIsTwoContactsAboutItsCentre) {
  TouchpadPinch pinch;
  using Contacts = std::array<TouchpadPinch::Contact, 2>;
  const auto expect = [](const Contacts& contacts, TouchPhase phase, int32_t x0, int32_t y0,
                         int32_t x1, int32_t y1, const char* name) {
    EXPECT_EQ(contacts[0].id, TouchpadPinch::kFirstContact) << name;
    EXPECT_EQ(contacts[1].id, TouchpadPinch::kFirstContact + 1) << name;
    for (const TouchpadPinch::Contact& contact : contacts) EXPECT_EQ(contact.phase, phase) << name;
    // Coordinates are hundredths of a pixel, so the tolerance of 1 absorbs only rounding from the
    // rotation.
    EXPECT_NEAR(contacts[0].x100, x0, 1) << name;
    EXPECT_NEAR(contacts[0].y100, y0, 1) << name;
    EXPECT_NEAR(contacts[1].x100, x1, 1) << name;
    EXPECT_NEAR(contacts[1].y100, y1, 1) << name;
  };
  // At scale 1 each contact sits 100 pixels from the centre: 300 - 100 gives 20000.
  expect(pinch.Step(GDK_TOUCHPAD_GESTURE_PHASE_BEGIN, 300.0, 200.0, 0.0, 0.0, 0.0, 1.0),
         TouchPhase::kDown, 20000, 20000, 40000, 20000, "begin");
  // Spread to one and a half, moved 10 pixels right and turned a quarter
  // turn clockwise.
  expect(pinch.Step(GDK_TOUCHPAD_GESTURE_PHASE_UPDATE, 0.0, 0.0, 10.0, 0.0, 90.0, 1.5),
         TouchPhase::kMove, 31000, 5000, 31000, 35000, "update");
  // Scale is relative to the start, not the last step, so repeating 1.5 with zero deltas leaves
  // both contacts in place.
  expect(pinch.Step(GDK_TOUCHPAD_GESTURE_PHASE_END, 0.0, 0.0, 0.0, 0.0, 0.0, 1.5),
         TouchPhase::kUp, 31000, 5000, 31000, 35000, "end");
}

}  // namespace
}  // namespace platform::gtk
