#include "platform/gtk/GtkPenInput.h"

#include <gtest/gtest.h>

namespace platform::gtk {
namespace {

TEST(GtkPenInputTest, PenValuesBecomePacketsOfTheScreenPenDevice) {
  const WindowRect screen{-100, 0, 1820, 1080};
  struct Case {
    const char* name;
    PenValues pen;
    int32_t x, y;
    uint32_t pressure;
    int32_t altitude, azimuth;
    uint32_t status, cursor, buttons;
  };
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

}  // namespace
}  // namespace platform::gtk
