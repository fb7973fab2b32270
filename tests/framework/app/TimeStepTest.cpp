/*
 * Runs CTimeStep through its easings, and CTimer beside it, on a clock that moves only when a test
 * advances it. A test starts a value, advances the clock and reads the value, so results depend on
 * exact elapsed times and not on the machine's speed. GetValue also notices the end of the run, so
 * IsRunning is checked after it.
 */
#include "framework/app/TimeStep.h"

#include <gtest/gtest.h>

#include "framework/app/Timer.h"
#include "platform/Clock.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

class TimeStepTest : public testing::Test {
 protected:
  // gtest builds a new fixture for each test, so time advanced in one test does not carry over
  // into the next.
  platform::headless::HeadlessPlatform headless;
  void Advance(int milliseconds) { headless.GetClock().AdvanceMilliseconds(milliseconds); }
};

TEST_F(TimeStepTest, ValuesFollowTheirEasingByElapsedTime) {
  // With steps of 10 ms over 1000 ms each step moves 1, so 999 ms holds 99 whole steps. Smoothstep
  // at a quarter is 3 * 0.0625 - 2 * 0.015625 = 0.15625. Settle passes the target, 107.5 at 1000
  // ms, and ends at 1250 ms.
  const struct {
    int mode;
    float from, to;
    int elapsed;
    float value;
    int running;
  } cases[] = {
      {CTimeStep::kEasingSteps, 0, 100, 250, 25.0f, 1},
      {CTimeStep::kEasingSteps, 0, 100, 999, 99.0f, 1},
      {CTimeStep::kEasingSteps, 0, 100, 1000, 100.0f, 0},
      {CTimeStep::kEasingSmoothstep, 0, 100, 500, 50.0f, 1},
      {CTimeStep::kEasingSmoothstep, 0, 100, 250, 15.625f, 1},
      {CTimeStep::kEasingSettle, 0, 100, 1000, 107.5f, 1},
      {CTimeStep::kEasingSettle, 0, 100, 1250, 100.0f, 0},
      {CTimeStep::kEasingBias, 0, 100, 500, 75.0f, 1},
      {CTimeStep::kEasingGain, 0, 100, 250, 37.5f, 1},
      {CTimeStep::kEasingGain, 0, 100, 500, 50.0f, 1},
      {CTimeStep::kEasingGain, 0, 100, 750, 62.5f, 1},
      {7, 0, 100, 330, 33.0f, 1},
      // Falling, and a step past the target: the target exactly.
      {CTimeStep::kEasingSteps, 100, 0, 400, 60.0f, 1},
      {CTimeStep::kEasingSteps, 100, 0, 1000, 0.0f, 0},
      {CTimeStep::kEasingSmoothstep, 100, 0, 5000, 0.0f, 0},
  };
  for (const auto& c : cases) {
    CTimeStep value(0, 0, 1, 1, 0);
    value.SetEasing(c.mode, 0.75f);
    value.Start(c.from, c.to, 1000, 10);
    Advance(c.elapsed);
    EXPECT_NEAR(value.GetValue(), c.value, 1e-3) << c.mode << " after " << c.elapsed;
    EXPECT_EQ(value.IsRunning(), c.running) << c.mode << " after " << c.elapsed;
  }
}

TEST_F(TimeStepTest, StepsAreCountedInSinglePrecision) {
  CTimeStep value(0, 0, 1, 1, 0);
  value.SetEasing(CTimeStep::kEasingSteps, 0.75f);
  value.Start(0, 100, 1000, 0.1f);
  // 0.1f lies slightly above 0.1, so in double the quotient falls just short of 30 and would
  // truncate to 29 steps.
  Advance(3);
  // 3 / 0.1f is 30 in float; the increment is 0.01.
  EXPECT_FLOAT_EQ(value.GetValue(), 30 * (0.1f * 100 / 1000));
}

TEST_F(TimeStepTest, ReachingTheTargetStopsAndStays) {
  CTimeStep value(0, 0, 1, 1, 0);
  EXPECT_EQ(value.GetEasing(), CTimeStep::kEasingSmoothstep);
  EXPECT_FLOAT_EQ(value.GetEasingParameter(), 0.75f);
  value.Start(10, 20, 100, 5);
  Advance(120);
  EXPECT_FLOAT_EQ(value.GetValue(), 20.0f);
  Advance(500);
  EXPECT_FLOAT_EQ(value.GetValue(), 20.0f);
  EXPECT_EQ(value.IsRunning(), 0);
}

TEST_F(TimeStepTest, AValueWithoutDistanceOrTimeIsAtItsEndAtOnce) {
  // Equal ends still count as running until the first GetValue, which ends the run without any
  // time passing.
  CTimeStep still(5, 5, 10, 1, 1);
  EXPECT_EQ(still.IsRunning(), 1);
  EXPECT_FLOAT_EQ(still.GetValue(), 5.0f);
  EXPECT_EQ(still.IsRunning(), 0);

  const struct {
    float duration;
    float interval;
  } timeless[] = {{0, 10}, {1000, 0}, {0, 0}, {-5, 10}};
  for (const auto& c : timeless) {
    CTimeStep value(0, 0, 1, 1, 0);
    value.Start(0, 100, c.duration, c.interval);
    EXPECT_FLOAT_EQ(value.GetValue(), 100.0f) << c.duration << " " << c.interval;
    EXPECT_EQ(value.IsRunning(), 0);
  }
  CTimeStep constructed(0, 50, 0, 3, 1);
  EXPECT_FLOAT_EQ(constructed.GetValue(), 50.0f);
}

TEST_F(TimeStepTest, ElapsedTimeSurvivesTheMillisecondWrap) {
  // The 64-bit factor keeps the product from overflowing. The clock stops 100 ms short of a full
  // 32-bit millisecond cycle, so the 300 ms below cross that mark.
  headless.GetClock().AdvanceMicroseconds((int64_t{1} << 32) * 1000 - 100000);
  CTimeStep value(0, 0, 1, 1, 0);
  value.SetEasing(CTimeStep::kEasingSteps, 0.75f);
  value.Start(0, 100, 1000, 10);
  Advance(300);
  EXPECT_FLOAT_EQ(value.GetValue(), 30.0f);
}

TEST_F(TimeStepTest, TimersStampTheClocksAndHoldTheResolutionWhileTheyLive) {
  const int before = platform::GetTimerResolutionRequests();
  {
    // Each timer holds one resolution request for its lifetime, so leaving this scope must restore
    // the count.
    CTimer first;
    CTimer second;
    EXPECT_EQ(platform::GetTimerResolutionRequests(), before + 2);
    Advance(1500);
    EXPECT_EQ(first.GetElapsedMilliseconds(), 1500u);
    EXPECT_EQ(second.Start(), GetMicroseconds());
    EXPECT_EQ(second.GetElapsedMilliseconds(), 0u);
    EXPECT_EQ(second.GetStampSeconds() - first.GetStampSeconds(), 1);
    EXPECT_EQ(second.GetStampMicroseconds() - first.GetStampMicroseconds(), 1500000);
  }
  EXPECT_EQ(platform::GetTimerResolutionRequests(), before);
}

}  // namespace
