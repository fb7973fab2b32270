#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>

#include "framework/app/TickDemand.h"
#include "framework/widgets/TimeTrack.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using namespace std::chrono_literals;

constexpr int kLinear = 0;

// Whether a tick is owed, as the tick thread finds it: its wait returns at
// once, taking the tick, when one is. One that does not return within the
// time is let go.
bool TakesOwedTick(std::chrono::milliseconds within) {
  std::atomic<int> running{1};
  auto wait = std::async(std::launch::async, [&] { TickDemand().WaitUntilWanted(running); });
  if (wait.wait_for(within) == std::future_status::ready) return true;
  running = 0;
  TickDemand().Interrupt();
  wait.wait();
  return false;
}

class TimeTrackTest : public testing::Test {
 protected:
  platform::headless::HeadlessPlatform headless;
  void AdvanceMicroseconds(int64_t microseconds) {
    headless.GetClock().AdvanceMicroseconds(microseconds);
  }
  void Advance(int64_t milliseconds) { AdvanceMicroseconds(milliseconds * 1000); }
};

TEST_F(TimeTrackTest, ASinglePassEndsAtTheEndValueAndClearsTheFlag) {
  CTimeTrack track(0, 100, 1000, 0, CTimeTrack::kOnce, 1);
  track.SetCurve(kLinear, 0);
  Advance(250);
  EXPECT_FLOAT_EQ(track.GetValue(), 25.0f);
  EXPECT_EQ(track.IsRunning(), 1);
  // The clock counts whole milliseconds: 999.9 ms reads as 999, still on
  // the way; the next millisecond completes the pass.
  AdvanceMicroseconds(749900);
  EXPECT_FLOAT_EQ(track.GetValue(), 99.9f);
  EXPECT_EQ(track.IsRunning(), 1);
  AdvanceMicroseconds(100);
  EXPECT_EQ(track.GetValue(), 100.0f);
  EXPECT_EQ(track.IsRunning(), 0);
}

// The tick thread sleeps while nobody asks for ticks: a single pass asks
// for each next one until it ends, or a transition driven by it would stop
// until the next input.
TEST_F(TimeTrackTest, ASinglePassAsksForTicksUntilItEnds) {
  CTimeTrack track(0, 100, 1000, 0, CTimeTrack::kOnce, 1);
  EXPECT_TRUE(TakesOwedTick(5s)) << "the start asks for the first tick";
  Advance(250);
  track.GetValue();
  EXPECT_TRUE(TakesOwedTick(5s));
  Advance(800);
  EXPECT_EQ(track.GetValue(), 100.0f);
  EXPECT_FALSE(TakesOwedTick(100ms)) << "the ended pass wants no more";
}

TEST_F(TimeTrackTest, StepsQuantiseThePass) {
  CTimeTrack track(0, 100, 1000, 4, CTimeTrack::kOnce, 1);
  track.SetCurve(kLinear, 0);
  const struct {
    int at;
    float value;
  } cases[] = {{0, 0},    {249, 0},  {250, 25}, {499, 25},
               {500, 50}, {750, 75}, {999, 75}, {1000, 100}};
  int now = 0;
  for (const auto& c : cases) {
    Advance(c.at - now);
    now = c.at;
    EXPECT_EQ(track.GetValue(), c.value) << c.at;
  }
  EXPECT_EQ(track.IsRunning(), 0);
}

TEST_F(TimeTrackTest, BackAndForthRisesFallsAndRepeats) {
  CTimeTrack track(10, 20, 500, 0, CTimeTrack::kBackAndForth, 1);
  track.SetCurve(kLinear, 0);
  const struct {
    int at;
    float value;
  } cases[] = {{0, 10}, {250, 15}, {500, 20}, {750, 15}, {1000, 10}, {1250, 15}, {1500, 20}};
  int now = 0;
  for (const auto& c : cases) {
    Advance(c.at - now);
    now = c.at;
    EXPECT_NEAR(track.GetValue(), c.value, 1e-4) << c.at;
  }
  EXPECT_EQ(track.IsRunning(), 1);
}

TEST_F(TimeTrackTest, TheSmoothstepWayBackIsMirrored) {
  // Smoothstep up and down: a quarter of the way up is 0.15625, a quarter
  // of the way down from the top is 1 - 0.15625.
  CTimeTrack track(0, 1, 1000, 0, CTimeTrack::kBackAndForth, 1);
  Advance(250);
  EXPECT_FLOAT_EQ(track.GetValue(), 0.15625f);
  Advance(1000);
  EXPECT_FLOAT_EQ(track.GetValue(), 1 - 0.15625f);
}

TEST_F(TimeTrackTest, CurvesShapeTheFraction) {
  const struct {
    int curve;
    float parameter;
    int at;
    float value;
  } cases[] = {
      {CTimeTrack::kSmoothstep, 0.75f, 500, 0.5f},
      {CTimeTrack::kSmoothstep, 0.75f, 250, 0.15625f},
      {CTimeTrack::kBias, 0.75f, 500, 0.75f},
      {CTimeTrack::kGain, 0.75f, 250, 0.375f},
      {CTimeTrack::kGain, 0.75f, 750, 0.625f},
      // The overshoot runs 1.25 times as long and is not clipped: its peak
      // 1 + 0.1 at 1000 ms.
      {CTimeTrack::kOvershoot, 1.0f, 1000, 1.1f},
  };
  for (const auto& c : cases) {
    CTimeTrack track(0, 1, 1000, 0, CTimeTrack::kOnce, 1);
    track.SetCurve(c.curve, c.parameter);
    Advance(c.at);
    EXPECT_FLOAT_EQ(track.GetValue(), c.value) << c.curve << " at " << c.at;
    EXPECT_EQ(track.IsRunning(), 1) << c.curve;
  }
}

TEST_F(TimeTrackTest, EqualStartAndEndNeverTouchTheFlag) {
  CTimeTrack running(7, 7, 1000, 0, CTimeTrack::kOnce, 1);
  CTimeTrack stopped(7, 7, 1000, 0, CTimeTrack::kOnce, 0);
  Advance(5000);
  EXPECT_EQ(running.GetValue(), 7.0f);
  EXPECT_EQ(stopped.GetValue(), 7.0f);
  EXPECT_EQ(running.IsRunning(), 1);
  EXPECT_EQ(stopped.IsRunning(), 0);
}

TEST_F(TimeTrackTest, AnUnknownRepeatModeStaysAtTheStart) {
  CTimeTrack track(3, 9, 1000, 0, 5, 1);
  Advance(600);
  EXPECT_EQ(track.GetValue(), 3.0f);
}

TEST(TimeTrackClockWrap, ElapsedTimeIsTrueAcrossTheWrap) {
  // 100 ms before the millisecond clock wraps.
  platform::headless::HeadlessPlatform headless;
  headless.GetClock().AdvanceMilliseconds((int64_t{1} << 32) - 100);
  CTimeTrack track(0, 100, 1000, 0, CTimeTrack::kOnce, 1);
  track.SetCurve(kLinear, 0);
  headless.GetClock().AdvanceMilliseconds(300);
  EXPECT_FLOAT_EQ(track.GetValue(), 30.0f);
  EXPECT_EQ(track.IsRunning(), 1);
}

TEST_F(TimeTrackTest, ANonPositiveDurationGivesTheEndValueAtOnce) {
  const float durations[] = {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()};
  for (float duration : durations) {
    for (int repeat : {CTimeTrack::kOnce, CTimeTrack::kRepeat, CTimeTrack::kBackAndForth}) {
      CTimeTrack track(0, 1, duration, 0, repeat, 1);
      Advance(10);
      const float value = track.GetValue();
      EXPECT_EQ(value, 1.0f) << duration << " mode " << repeat;
      // A caret blink turns the value into an integer: it must be a number.
      EXPECT_FALSE(std::isnan(value));
      EXPECT_EQ(track.IsRunning(), repeat == CTimeTrack::kOnce ? 0 : 1) << repeat;
    }
  }
}

TEST_F(TimeTrackTest, AHugeStepCountStaysInFloatingPoint) {
  CTimeTrack track(0, 100, 1000, 1e30f, CTimeTrack::kRepeat, 1);
  track.SetCurve(kLinear, 0);
  Advance(500);
  EXPECT_NEAR(track.GetValue(), 50.0f, 1e-3);
}

TEST_F(TimeTrackTest, RestartRunsThePassAgain) {
  CTimeTrack track(0, 100, 100, 0, CTimeTrack::kOnce, 0);
  track.SetCurve(kLinear, 0);
  EXPECT_EQ(track.IsRunning(), 0);
  Advance(1000);
  track.Restart();
  Advance(50);
  EXPECT_FLOAT_EQ(track.GetValue(), 50.0f);
  EXPECT_EQ(track.IsRunning(), 1);
}

}  // namespace
