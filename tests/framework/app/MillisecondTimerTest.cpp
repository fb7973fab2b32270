/*
 * Runs both kinds of timer side by side on a fake clock and compares their readings after each
 * step. The clock must be installed before the timers are built, as they take their start from it,
 * and stays until they are gone.
 */
#include "framework/app/MillisecondTimer.h"

#include <gtest/gtest.h>

#include "framework/app/Timer.h"
#include "platform/Clock.h"
#include "platform/headless/FakeClock.h"

namespace {

// The loop's timer measures what a CTimer started at the same reading
// measures, from starts that cross the wrap of the millisecond clock, and
// asks nothing of the timer resolution.
TEST(MillisecondTimerTest, ElapsesAsACTimerStartedAtTheSameReading) {
  constexpr int64_t kWrapMicroseconds = (int64_t{1} << 32) * 1000;
  const struct {
    int64_t startMicroseconds;
    // Advances made one after another. Starting 30'500 before the wrap, the first three add up to
    // 500 + 29'000 + 1'000 and land exactly on it.
    int64_t steps[4];
  } cases[] = {
      {0, {0, 1, 29, 31}},
      {999, {1, 1, 998, 1000}},
      {kWrapMicroseconds - 30'500, {500, 29'000, 1'000, 60'001}},
      {kWrapMicroseconds - 1, {1, 999, 1'000, 4'000'000}},
      {7 * kWrapMicroseconds + 123'456, {61'000, 0, 999, 25'001}},
  };
  for (const auto& c : cases) {
    platform::headless::FakeClock clock(c.startMicroseconds);
    platform::SetClock(&clock);
    {
      const int requests = platform::GetTimerResolutionRequests();
      CTimer timer;
      const CMillisecondTimer loopTimer;
      // The copy must carry the start reading along and later restart on its own.
      CMillisecondTimer restarted = loopTimer;
      // The single new request is the CTimer's.
      EXPECT_EQ(platform::GetTimerResolutionRequests(), requests + 1);
      for (int64_t step : c.steps) {
        clock.AdvanceMicroseconds(step);
        EXPECT_EQ(loopTimer.GetElapsedMilliseconds(), timer.GetElapsedMilliseconds())
            << c.startMicroseconds << " +" << step;
        EXPECT_EQ(restarted.GetElapsedMilliseconds(), timer.GetElapsedMilliseconds());
      }
      timer.Start();
      restarted.Start();
      clock.AdvanceMicroseconds(1'500);
      EXPECT_EQ(restarted.GetElapsedMilliseconds(), timer.GetElapsedMilliseconds());
    }
    platform::SetClock(nullptr);
  }
}

}  // namespace
