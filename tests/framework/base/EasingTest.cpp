#include "framework/base/Easing.h"

#include <gtest/gtest.h>

TEST(EaseWithOvershoot, PassesThroughPeakDipAndOne) {
  EXPECT_EQ(EaseWithOvershoot(0.0f, 1.0f), 0.0f);
  EXPECT_EQ(EaseWithOvershoot(0.8f, 1.0f), 1.0f + 0.1f);
  EXPECT_EQ(EaseWithOvershoot(0.92f, 1.0f), 1.0f - 0.05f);
  // Half way to the peak is half the peak: smoothstep(0.5) = 0.5.
  EXPECT_EQ(EaseWithOvershoot(0.4f, 0.0f), 0.5f);
  EXPECT_FLOAT_EQ(EaseWithOvershoot(0.4f, 2.0f), 0.6f);
}

TEST(EaseWithOvershoot, EndsAtOneForAnyOvershoot) {
  for (float k : {0.0f, 0.75f, 1.0f, 3.0f, -2.0f, 40.0f}) EXPECT_EQ(EaseWithOvershoot(1.0f, k), 1.0f) << k;
}

TEST(EaseWithOvershoot, WithoutOvershootStaysAtOneAfterThePeak) {
  for (float t : {0.8f, 0.85f, 0.92f, 0.96f, 1.0f}) EXPECT_EQ(EaseWithOvershoot(t, 0.0f), 1.0f) << t;
}

TEST(EaseWithOvershoot, PhasesJoinAtTheirBoundaries) {
  // Just before each boundary the curve is already at the next phase's start.
  EXPECT_NEAR(EaseWithOvershoot(0.7999f, 1.0f), 1.1f, 1e-5f);
  EXPECT_NEAR(EaseWithOvershoot(0.9199f, 1.0f), 0.95f, 1e-5f);
}
