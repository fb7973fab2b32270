// A flake's corners four at a time held to the plain form: seeded flakes of
// every turn and size about places across the canvas, corners on and off
// it, and sizes and places whose values leave the lanes' rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "framework/base/Random.h"
#include "tools/GlitterCorners.h"

namespace {

void ExpectSameCorners(float F, float angle, float rx, float ry, int left, int top) {
  const SSineCosine phi{std::sin(angle), std::cos(angle)};
  const SFlakeCorners plain = FlakeCorners(F, phi, rx, ry, left, top);
  const SFlakeCorners lanes = FlakeCornersSse(F, phi, rx, ry, left, top);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(plain.x[i], lanes.x[i]) << "corner " << i << " F " << F << " angle " << angle;
    ASSERT_EQ(plain.y[i], lanes.y[i]) << "corner " << i << " F " << F << " angle " << angle;
  }
  ASSERT_EQ(plain.rect, lanes.rect) << "F " << F << " angle " << angle;
}

TEST(GlitterCornersFormsTest, FourCornersAtATimeFallAsThePlainOnes) {
  std::mt19937 seed(1109);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int k = 0; k < 20000; ++k) {
    // Sizes from the tool's own to ones the rectangle's rounding meets at
    // halves, places from the nib box's corner to far across the canvas.
    const float F = k % 7 == 0 ? 0.5f * static_cast<float>(seed() % 40) : 1.6f + unit(seed) * 50.0f;
    const float angle =
        k % 5 == 0 ? 1.5707964f * static_cast<float>(seed() % 5) : unit(seed) * 6.2831855f;
    const float rx = k % 3 == 0 ? static_cast<float>(seed() % 300) : unit(seed) * 300.0f;
    const float ry = k % 3 == 0 ? static_cast<float>(seed() % 300) : unit(seed) * 300.0f;
    const int left = static_cast<int>(seed() % 5000) - 400,
              top = static_cast<int>(seed() % 5000) - 400;
    ExpectSameCorners(F, angle, rx, ry, left, top);
  }
}

TEST(GlitterCornersFormsTest, CornersBeyondTheLanesFallAsThePlainOnes) {
  const float inf = std::numeric_limits<float>::infinity();
  struct SCase {
    float F, rx;
    int left;
  } cases[] = {
      {2.9f, 999999.0f, 0},       // past the extremes' start
      {600000.0f, 500000.0f, 0},  // corners past the extremes' start
      {2.9f, 10.0f, 2147483000},  // cells past the rounding's range
      {3e12f, 10.0f, 0},          // corners past it
      {inf, 10.0f, 0},            // a size beyond floats: not-a-number corners
  };
  for (const SCase& c : cases) {
    for (float angle : {0.0f, 0.3f, 1.5707964f, 2.5f})
      ExpectSameCorners(c.F, angle, c.rx, 7.0f, c.left, 0);
  }
}

TEST(GlitterCornersFormsTest, FourHeightsAtATimeAreThePlainOnes) {
  std::mt19937 seed(2109);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  uint32_t s0[16], s1[16];
  for (int k = 0; k < 20000; ++k) {
    for (int i = 0; i < 16; ++i) s0[i] = seed(), s1[i] = seed();
    // The largest draws, which round to 1.
    if (k % 11 == 0) s0[1] = s1[1] ^ 0x0FFF0FFFu;
    const int onCanvas = k % 3 == 0 ? 0xF : static_cast<int>(seed() % 16);
    int draw[4];
    for (int i = 0, taken = 1; i < 4; ++i) draw[i] = onCanvas >> i & 1 ? 2 + taken++ : 2;
    float depths[4] = {};
    for (int i = 0; i < 4; ++i) {
      if (onCanvas >> i & 1) depths[i] = k % 4 == 0 ? 65535.0f : static_cast<float>(seed() % 65536);
    }
    const float F =
        k % 9 == 0 ? static_cast<float>(seed() % 8) + 0.5f / 55.0f : 1.6f + unit(seed) * 20.0f;
    int plain[4], lanes[4];
    CornerHeights(F, s0, s1, draw, depths, onCanvas, plain);
    CornerHeightsSse(F, s0, s1, draw, depths, onCanvas, lanes);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(plain[i], lanes[i]) << k << " corner " << i;
  }
}

TEST(GlitterCornersFormsTest, HeightsBeyondTheLanesAreThePlainOnes) {
  uint32_t s0[8] = {1, 2, 3, 0xFFFF, 5, 6, 7, 8}, s1[8] = {9, 0x0FFF0FFF, 11, 12, 13, 14, 15, 16};
  const float depths[4] = {0.0f, 10.0f, 65535.0f, 3.0f};
  const int draw[4] = {1, 2, 3, 4};
  for (float F : {4e7f, 3e38f, std::numeric_limits<float>::infinity()}) {
    for (int onCanvas : {0xF, 0x5, 0x0}) {
      int plain[4], lanes[4];
      CornerHeights(F, s0, s1, draw, depths, onCanvas, plain);
      CornerHeightsSse(F, s0, s1, draw, depths, onCanvas, lanes);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(plain[i], lanes[i]) << F << " corner " << i;
    }
  }
}

}  // namespace
