/*
 * Checks the two steps that turn a GDK pen event into a tablet packet. PenValuesOf decides whether
 * the event comes from a pen at all and works out tool and tip; PenPacketOf scales those values to
 * the packet's units. The first test feeds the second step by hand, the second runs both in a row.
 */
#include "platform/gtk/GtkPenInput.h"

#include <gtest/gtest.h>

namespace platform::gtk {
namespace {

TEST(GtkPenInputTest, PenValuesBecomePacketsOfTheScreenPenDevice) {
  // The left edge is negative, as with a monitor left of the main one, so that a missing origin
  // offset shows up in x.
  const WindowRect screen{-100, 0, 1820, 1080};
  struct Case {
    const char* name;
    PenValues pen;
    int32_t x, y;
    uint32_t pressure;
    int32_t altitude, azimuth;
    uint32_t status, cursor, buttons;
  };
  // Positions are tenths of a pixel from the screen's corner: (150.5 + 100) * 10 is 2505. Pressure
  // is scaled to 1023 and rounded, so 0.5 gives 512; without a pressure axis a touching tip counts
  // as 1023 and a hovering one as 0. Angles are tenths of a degree: upright is altitude 900, full
  // tilt on one axis 260, on both 190. Azimuth runs clockwise from the top of the screen: right
  // 900, toward the user 1800, up and left 3150.
  const Case cases[] = {
      {"upright tip", {150.5, 80.0, true, 0.5, 0.0, 0.0, false, true}, 2505, 800, 512, 900, 0, 0,
       0, 1},
      {"leaning right", {0.0, 0.0, true, 1.0, 1.0, 0.0, false, true}, 1000, 0, 1023, 260, 900, 0,
       0, 1},
      {"leaning toward the user", {0.0, 0.0, true, 0.25, 0.0, 1.0, false, true}, 1000, 0, 256,
       260, 1800, 0, 0, 1},
      {"leaning left and up", {0.0, 0.0, true, 0.0, -1.0, -1.0, false, false}, 1000, 0, 0, 190,
       3150, 0, 0, 0},
      {"eraser without pressure axis", {10.0, 20.0, false, 0.0, 0.0, 0.0, true, true}, 1100, 200,
       1023, 900, 0, kTabletStatusInverted, kPenEraserCursor, 1},
      {"hovering without pressure axis", {10.0, 20.0, false, 0.0, 0.0, 0.0, false, false}, 1100,
       200, 0, 900, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const TabletPacket packet = PenPacketOf(c.pen, screen);
    EXPECT_EQ(packet.x, c.x) << c.name;
    EXPECT_EQ(packet.y, c.y) << c.name;
    EXPECT_EQ(packet.normalPressure, c.pressure) << c.name;
    EXPECT_EQ(packet.altitude, c.altitude) << c.name;
    EXPECT_EQ(packet.azimuth, c.azimuth) << c.name;
    EXPECT_EQ(packet.status, c.status) << c.name;
    EXPECT_EQ(packet.cursor, c.cursor) << c.name;
    EXPECT_EQ(packet.buttons, c.buttons) << c.name;
  }
}

// GDK's values of pen events as the backend reads them off a GdkEvent, and
// the packets they become.
TEST(GtkPenInputTest, GdkPenEventsBecomePacketsWithTheirToolAndTip) {
  const WindowRect screen{0, 0, 1920, 1080};
  // The button state before the event, as GDK reports it: still empty on a press and still set on
  // a release.
  const auto held = static_cast<GdkModifierType>(GDK_BUTTON1_MASK);
  const auto none = static_cast<GdkModifierType>(0);
  struct Case {
    const char* name;
    GdkPenEvent event;
    bool isPen;
    uint32_t pressure, status, cursor, buttons;
    int32_t altitude;
  };
  // The tip follows the event type for presses and releases and the held button for motion, so the
  // release gives 0 buttons despite its state. Either an eraser tool or an eraser device makes an
  // eraser, and a pen device stays a pen when its tool is unknown. Mouse and touchscreen are not
  // pens, so their remaining numbers are unused.
  const Case cases[] = {
      {"pen pressed", {GDK_BUTTON_PRESS, none, GDK_SOURCE_PEN, GDK_DEVICE_TOOL_TYPE_PEN, 100.0,
                       50.0, true, 0.3, 0.0, 0.0}, true, 307, 0, 0, 1, 900},
      {"pen dragged leaning", {GDK_MOTION_NOTIFY, held, GDK_SOURCE_PEN, GDK_DEVICE_TOOL_TYPE_PEN,
                               100.0, 50.0, true, 0.6, 1.0, 0.0}, true, 614, 0, 0, 1, 260},
      {"pen released with the button still in the state",
       {GDK_BUTTON_RELEASE, held, GDK_SOURCE_PEN, GDK_DEVICE_TOOL_TYPE_PEN, 100.0, 50.0, true,
        0.0, 0.0, 0.0}, true, 0, 0, 0, 0, 900},
      {"pen hovering", {GDK_MOTION_NOTIFY, none, GDK_SOURCE_PEN, GDK_DEVICE_TOOL_TYPE_UNKNOWN,
                        100.0, 50.0, true, 0.0, 0.0, 0.0}, true, 0, 0, 0, 0, 900},
      {"eraser tool of a pen device", {GDK_MOTION_NOTIFY, held, GDK_SOURCE_PEN,
                                       GDK_DEVICE_TOOL_TYPE_ERASER, 100.0, 50.0, true, 1.0, 0.0,
                                       0.0}, true, 1023, kTabletStatusInverted, kPenEraserCursor,
       1, 900},
      {"eraser device", {GDK_BUTTON_PRESS, none, GDK_SOURCE_ERASER, GDK_DEVICE_TOOL_TYPE_UNKNOWN,
                         100.0, 50.0, false, 0.0, 0.0, 0.0}, true, 1023, kTabletStatusInverted,
       kPenEraserCursor, 1, 900},
      {"mouse", {GDK_BUTTON_PRESS, none, GDK_SOURCE_MOUSE, GDK_DEVICE_TOOL_TYPE_UNKNOWN, 100.0,
                 50.0, false, 0.0, 0.0, 0.0}, false, 0, 0, 0, 0, 0},
      {"touchscreen", {GDK_MOTION_NOTIFY, held, GDK_SOURCE_TOUCHSCREEN,
                       GDK_DEVICE_TOOL_TYPE_UNKNOWN, 100.0, 50.0, false, 0.0, 0.0, 0.0}, false,
       0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    PenValues pen;
    // An assertion, because after a wrong answer the pen values would not be worth comparing.
    ASSERT_EQ(PenValuesOf(c.event, pen), c.isPen) << c.name;
    if (!c.isPen) continue;
    const TabletPacket packet = PenPacketOf(pen, screen);
    // The cases share the point (100, 50) on a screen starting at 0, which makes 1000 and 500 in
    // tenths of a pixel.
    EXPECT_EQ(packet.x, 1000) << c.name;
    EXPECT_EQ(packet.y, 500) << c.name;
    EXPECT_EQ(packet.normalPressure, c.pressure) << c.name;
    EXPECT_EQ(packet.status, c.status) << c.name;
    EXPECT_EQ(packet.cursor, c.cursor) << c.name;
    EXPECT_EQ(packet.buttons, c.buttons) << c.name;
    EXPECT_EQ(packet.altitude, c.altitude) << c.name;
  }
}

}  // namespace
}  // namespace platform::gtk
