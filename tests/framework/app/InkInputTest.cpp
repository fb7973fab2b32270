/*
 * Feeds collector events to the ink input by number and checks the pen sample and the pen-press
 * messages that result. Packet wraps raw values as an event, Invoke delivers it, and Pressure or
 * PensPressed reads the outcome.
 */
#include "framework/app/InkInput.h"

#include <gtest/gtest.h>

#include "platform/MessageQueue.h"
#include "tests/framework/app/PenInputFixture.h"

namespace {

enum Dispatch { kStroke = 1, kCursorDown = 2, kPackets = 3, kMouseDown = 27, kMouseUp = 32 };

// The ink input's events as the collector would send them; the press goes
// to the main window.
class InkInputTest : public PenInputTest {
 protected:
  void SetUp() override {
    PenInputTest::SetUp();
    EXPECT_NE(ink.Create(mainHandle()), 0);
  }
  int Invoke(int id, const SInkEventArgs& args = {}) { return ink.GetEvents().Invoke(id, args); }
  // The event keeps pointers to the values and the cursor, so both must outlive the Invoke call.
  // The upper bound is the last index: 4 for five values.
  SInkEventArgs Packet(const int32_t* values, int upperBound) {
    SInkEventArgs args;
    args.cursor = &cursor;
    args.packetCount = 1;
    args.packets = values;
    args.upperBound = upperBound;
    return args;
  }
  float Pressure() {
    SPenSample sample;
    ink.GetSample(&sample, nullptr);
    return sample.pressure;
  }
  // Takes the messages out of the queue, so a later call counts new presses alone.
  int PensPressed() {
    int count = 0;
    platform::Message message;
    while (platform::PeekMessage(message,
                                 {0, platform::kMessagePenPress, platform::kMessagePenPress}, true))
      ++count;
    return count;
  }

  CInkInput ink;
  SInkCursor cursor;
};

TEST_F(InkInputTest, TheCollectorKeepsNoInkAndIsNotAvailableHere) {
  int cancel = 0;
  SInkEventArgs args;
  args.cancel = &cancel;
  EXPECT_EQ(Invoke(kStroke, args), 0);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(ink.IsPenDown(), 0);
}

TEST_F(InkInputTest, ABarrelSwitchHeldAtTouchDownPressesNothing) {
  // State 2 means held here; setting the barrel switch to 0 below lets the same touch press the
  // pen.
  cursor.buttons = {{u"Tip Switch", 2}, {u"Barrel Switch", 2}};
  SInkEventArgs args;
  args.cursor = &cursor;
  Invoke(kCursorDown, args);
  EXPECT_EQ(PensPressed(), 0);
  cursor.buttons[1].state = 0;
  Invoke(kCursorDown, args);
  EXPECT_EQ(PensPressed(), 1);
  EXPECT_FLOAT_EQ(Pressure(), 0.5f);
}

TEST_F(InkInputTest, PacketPressureTiltAndThePenWithoutPressure) {
  cursor.inverted = 1;
  // Pressure is 512 of 1024, raised by the factor 1.02 to 0.51; tilt is 45 / 90 = 0.5 and rotation
  // 90 / 360 = 0.25.
  const int32_t pen[5] = {100, 200, 512, 45, 90};
  Invoke(kPackets, Packet(pen, 4));
  SPenSample sample;
  int inverted = 0;
  ink.GetSample(&sample, &inverted);
  EXPECT_NEAR(sample.pressure, 512 * 1.02f / 1024, 1e-6f);
  EXPECT_FLOAT_EQ(sample.tilt, 0.5f);
  EXPECT_FLOAT_EQ(sample.rotation, 0.25f);
  EXPECT_EQ(inverted, 1);

  // After a mouse-up the pressure reads 0 until the next packet.
  Invoke(kMouseUp);
  EXPECT_FLOAT_EQ(Pressure(), 0.0f);

  // A pen that reports no pressure: the mouse-down stands for it.
  const int32_t bare[3] = {100, 200, 0};
  // The mouse-down has to come first: the packet's own pressure is 0, yet the sample must read
  // 0.94.
  Invoke(kMouseDown);
  Invoke(kCursorDown, Packet(bare, 2));
  Invoke(kPackets, Packet(bare, 2));
  EXPECT_FLOAT_EQ(Pressure(), 0.94f);
}

}  // namespace
