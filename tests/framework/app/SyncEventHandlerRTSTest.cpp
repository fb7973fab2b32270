/*
 * Feeds stylus packets to the plug-in and checks which events it queues and what state results.
 * Down, Move and Up stand in for the stylus thread, which only queues events; HandleEvent stands
 * in for the UI thread and works through them, handing presses to the application's hook. A
 * contact is not a press at once: it is held back until movement, time or its release decides,
 * because a second finger may still turn it into a gesture. Tests that reuse the plug-in for
 * several contacts drain the queue in between, or old events would show up in the next check.
 */
#include "framework/app/SyncEventHandlerRTS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <numbers>
#include <thread>
#include <vector>

#include "framework/app/App.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using Events = std::deque<int>;
constexpr int kPress = CSyncEventHandlerRTS::kEventPress;
constexpr int kRelease = CSyncEventHandlerRTS::kEventRelease;
constexpr int kBegin = CSyncEventHandlerRTS::kEventGestureBegin;
constexpr int kUpdate = CSyncEventHandlerRTS::kEventGestureUpdate;
constexpr int kEnd = CSyncEventHandlerRTS::kEventGestureEnd;

// Counts the pen presses handed to the application's hook.
class HookApp : public CApp {
 public:
  int HookMessage(const platform::Message* message) override {
    if (message->message == platform::kMessagePenPress && message->wParam == 1) ++presses;
    return 0;
  }
  int presses = 0;
};

// Drives the plug-in as the stylus source does, in pixels (one ink unit a
// pixel: the scale stays 1), without a window.
class PluginTest : public ::testing::Test {
 protected:
  // The packet holds only x, y and status, without pressure, and fractions are cut off. The false
  // beside the id means the pen is not inverted.
  void Down(uint32_t id, float x, float y, int32_t status = 0) {
    const int32_t packet[3] = {static_cast<int32_t>(x), static_cast<int32_t>(y), status};
    plugin.StylusDown({id, false}, 3, packet);
  }
  void Move(uint32_t id, float x, float y) {
    // Rounded because computed positions can fall just below a whole pixel: 100 * cos(60 degrees)
    // may come out under 50 and would be cut to 49.
    const int32_t packet[3] = {static_cast<int32_t>(std::lround(x)),
                               static_cast<int32_t>(std::lround(y)), 0};
    plugin.Packets({id, false}, 1, 3, packet);
  }
  void Up(uint32_t id) { plugin.StylusUp({id, false}); }
  // Returns a copy, so a check does not disturb the queue.
  Events Queued() { return plugin.GetQueuedEvents(); }

  platform::headless::HeadlessPlatform headless;
  HookApp app;
  CSyncEventHandlerRTS plugin{nullptr, false};
};

TEST_F(PluginTest, ASingleContactBecomesAPressByTapMoveOrHold) {
  // A tap shorter than 80 ms and 10 pixels.
  Down(1, 100, 100);
  // Moves 5 and 4 pixels, about 6.4 in all and below the limit of 10. The press is therefore only
  // decided on release, and all three events are queued together.
  Move(1, 105, 104);
  headless.GetClock().AdvanceMilliseconds(30);
  Up(1);
  EXPECT_EQ(Queued(), (Events{kPress, kEnd, kRelease}));
  while (!Queued().empty()) plugin.HandleEvent();
  EXPECT_EQ(app.presses, 1);

  // An 11-pixel move is confirmed by the packet itself.
  Down(2, 100, 100);
  Move(2, 111, 100);
  EXPECT_EQ(Queued(), (Events{kPress}));
  Up(2);
  while (!Queued().empty()) plugin.HandleEvent();

  // Held still past 80 ms: the next event handling confirms it.
  Down(3, 100, 100);
  headless.GetClock().AdvanceMilliseconds(81);
  // The first call finds the 80 ms exceeded and queues the press; the second one handles it, and
  // only then is the pen down.
  plugin.HandleEvent();
  EXPECT_EQ(Queued(), (Events{kPress}));
  plugin.HandleEvent();
  EXPECT_EQ(plugin.IsPenDown(), 1);
}

TEST_F(PluginTest, AContactMarkedByStatusBitThreeIsNoPress) {
  // The status 8 is 1 << 3. The release is still queued, so the contact ends in the normal way.
  Down(1, 10, 10, 8);
  Up(1);
  EXPECT_EQ(Queued(), (Events{kEnd, kRelease}));
}

TEST_F(PluginTest, ASecondFingerStartsAGestureOnlyFartherThanFiftyPixels) {
  // At 40 pixels the second finger starts no gesture, yet the first does not become a press
  // either.
  for (const auto& [distance, starts] : {std::pair{40.0f, false}, std::pair{60.0f, true}}) {
    Down(1, 100, 100);
    Down(2, 100 + distance, 100);
    const Events queued = Queued();
    EXPECT_EQ(std::count(queued.begin(), queued.end(), kBegin), starts ? 1 : 0) << distance;
    EXPECT_EQ(std::count(queued.begin(), queued.end(), kPress), 0) << distance;
    Up(2);
    Up(1);
    while (!Queued().empty()) plugin.HandleEvent();
  }
}

TEST_F(PluginTest, GestureStepsKeepPlausibleScalesAndRotations) {
  const float kPi = std::numbers::pi_v<float>;
  struct Case {
    const char* name;
    float x, y;
    float scale, rotation;
  };
  // Scale is the new distance over the old 100: 50 gives 0.5, while 25 would give 0.25 and is
  // dropped, leaving 1. The turns keep the distance at 100, so only the angle changes.
  const Case cases[] = {
      {"pinch to half", 50, 0, 0.5f, 0.0f},
      {"pinch to a quarter is ignored", 25, 0, 1.0f, 0.0f},
      {"turn of 60 degrees", 100 * std::cos(kPi / 3), 100 * std::sin(kPi / 3), 1.0f, kPi / 3},
      {"turn of 90 degrees is ignored", 0, 100, 1.0f, 0.0f},
  };
  // Two fingers 100 pixels apart, then the second one moved.
  for (const Case& c : cases) {
    Down(1, 0, 0);
    Down(2, 100, 0);
    Move(2, c.x, c.y);
    const CSyncEventHandlerRTS::SGesture gesture = plugin.GetGesture();
    EXPECT_NEAR(gesture.totalScale, c.scale, 0.02f) << c.name;
    EXPECT_NEAR(gesture.totalRotation, c.rotation, 0.02f) << c.name;
    Up(2);
    Up(1);
    while (!Queued().empty()) plugin.HandleEvent();
  }
}

TEST_F(PluginTest, ManyPacketsDuringAGestureLeaveOneUpdateWaiting) {
  Down(1, 0, 0);
  Down(2, 100, 0);
  for (int i = 1; i <= 20; ++i) Move(2, 100 + i, 0);
  // Later packets add to the update already waiting instead of queuing another.
  EXPECT_EQ(Queued(), (Events{kBegin, kUpdate}));
  // One finger moved 20 pixels and the other none, so the midpoint between them moved 10.
  EXPECT_NEAR(plugin.GetGesture().totalTranslationX, 10.0f, 1e-3f);
}

TEST_F(PluginTest, PressesOfATouchOnlySourceStayWithThePlugin) {
  // The second argument marks the source as touch only. Its events are still handled, but the
  // application's hook sees no press.
  CSyncEventHandlerRTS touchOnly(nullptr, true);
  const int32_t packet[3] = {5, 5, 0};
  touchOnly.StylusDown({1, false}, 3, packet);
  touchOnly.StylusUp({1, false});
  while (!touchOnly.GetQueuedEvents().empty()) touchOnly.HandleEvent();
  EXPECT_EQ(app.presses, 0);
}

TEST_F(PluginTest, SamplesScalePressureAndOrientation) {
  // The maxima are for pressure, altitude and azimuth: 450 of 900 gives a tilt of 0.5, and 900 of
  // 3600 a rotation of 0.25.
  plugin.SetMaxima(1000, 900, 3600);
  // x, y, pressure, altitude, azimuth, status.
  const int32_t pen[6] = {40, 30, 500, 450, 900, 0};
  plugin.StylusDown({7, true}, 6, pen);
  SPenSample sample;
  int inverted = 0;
  plugin.GetSample(&sample, &inverted);
  EXPECT_FLOAT_EQ(sample.x, 40.0f);
  // Half of the maximum comes out as 0.51, not 0.5, so the scaling is not a plain division.
  EXPECT_NEAR(sample.pressure, 0.51f, 1e-5f);
  EXPECT_FLOAT_EQ(sample.tilt, 0.5f);
  EXPECT_FLOAT_EQ(sample.rotation, 0.25f);
  EXPECT_EQ(inverted, 1);

  // Packets without pressure are full pressure; a tablet reporting no
  // pressure maximum gives 0.94.
  const int32_t bare[3] = {41, 30, 0};
  plugin.Packets({7, false}, 1, 3, bare);
  plugin.GetSample(&sample, &inverted);
  EXPECT_FLOAT_EQ(sample.pressure, 1.0f);
  EXPECT_FLOAT_EQ(sample.tilt, 1.0f);
  // A maximum of 0 cannot serve as a divisor, so the packet's 500 does not count and the fixed
  // value is used.
  plugin.SetMaxima(0, 900, 3600);
  plugin.Packets({7, false}, 1, 6, pen);
  plugin.GetSample(&sample, &inverted);
  EXPECT_FLOAT_EQ(sample.pressure, 0.94f);
}

// The source's thread and the UI thread at once: everything they share is
// taken under the plug-in's lock (the thread sanitizer build watches it).
TEST_F(PluginTest, TheStylusThreadAndTheUiThreadShareThePluginSafely) {
  // Atomic because the source thread writes it while the UI loop reads it.
  std::atomic<bool> done{false};
  std::thread source([&] {
    for (int round = 0; round < 200; ++round) {
      Down(1, 0, 0);
      Down(2, 100, 0);
      Move(2, 120.0f + static_cast<float>(round % 7), 10);
      Up(2);
      Move(1, 30, 0);
      Up(1);
    }
    done = true;
  });
  SPenSample sample;
  int inverted = 0;
  // Calls what the UI thread uses while packets arrive. The results are not checked, as they
  // depend on the timing.
  while (!done) {
    plugin.HandleEvent();
    plugin.IsPenDown();
    plugin.IsGestureActive();
    plugin.GetSample(&sample, &inverted);
  }
  // Joined before the last drain, so that no new events can arrive and the final state is fixed:
  // no contacts, and the scale back at 1.
  source.join();
  while (!Queued().empty()) plugin.HandleEvent();
  EXPECT_EQ(plugin.GetContactCount(), 0);
  EXPECT_FLOAT_EQ(plugin.GetGesture().totalScale, 1.0f);
}

}  // namespace
