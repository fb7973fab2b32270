/*
 * Checks sine and cosine read from a table, then the boxes and corners of turned rectangles.
 * Lookups are compared with the standard library, rectangles with values worked out by hand. A
 * positive quarter turn takes an offset (x, y) from the centre to (-y, x), and the quarter-turn
 * results below follow from that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/imaging/RotatedBounds.h"
#include "framework/imaging/SineTable.h"
#include "tests/framework/imaging/RectPrinter.h"

namespace {

constexpr float kQuarterTurn = 1.5707964f;

TEST(SineTable, HoldsAFullTurnAndOneStepBeyond) {
  BuildSineTable();
  BuildSineTable();  // a second call finds it filled
  const SSineCosine* table = GetSineTable();
  struct Entry {
    int index;
    float sine, cosine;
  };
  // Entry 7999 is the single-precision 2 pi, whose sine is not quite 0.
  const Entry entries[] = {
      {0, 0.0f, 1.0f},
      {7999, std::sin(6.2831855f), std::cos(6.2831855f)},
      {8000, std::sin(8000.0f * 6.2831855f / 7999.0f), std::cos(8000.0f * 6.2831855f / 7999.0f)},
      {4000, std::sin(4000.0f * 6.2831855f / 7999.0f), std::cos(4000.0f * 6.2831855f / 7999.0f)},
  };
  for (const Entry& e : entries) {
    EXPECT_NEAR(table[e.index].sine, e.sine, 1e-7f) << e.index;
    EXPECT_NEAR(table[e.index].cosine, e.cosine, 1e-7f) << e.index;
  }
  // One step is 2 pi / 7999, about 7.85e-4, so this fails if the last entry merely repeats entry
  // 0.
  EXPECT_GT(table[8000].sine, 7.8e-4f);
}

TEST(TableSineCosine, InterpolatesAndReducesTheAngle) {
  struct Case {
    float angle;
    float sine, cosine;
  };
  // 2 pi + 0.1 must give the result for 0.1, and -100 is reduced by 16 turns to about 0.531.
  // 6.2831850f is the last float below a full turn, so it lands at the very end of the table. NaN
  // and infinity give the answer for angle 0.
  const Case cases[] = {
      {0.0f, 0.0f, 1.0f},
      {kQuarterTurn, 1.0f, 0.0f},
      {-kQuarterTurn, -1.0f, 0.0f},
      {0.1f, std::sin(0.1f), std::cos(0.1f)},
      {6.2831855f + 0.1f, std::sin(0.1f), std::cos(0.1f)},
      {-100.0f, std::sin(-100.0f), std::cos(-100.0f)},
      {6.2831850f, std::sin(6.2831850f), std::cos(6.2831850f)},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f},
      {std::numeric_limits<float>::infinity(), 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    const SSineCosine sc = TableSineCosine(c.angle);
    // Linear steps of 2 pi / 7999 stay within 1e-7 of the curve; the rest is
    // rounding of the angle reduction.
    EXPECT_NEAR(sc.sine, c.sine, 2e-5f) << c.angle;
    EXPECT_NEAR(sc.cosine, c.cosine, 2e-5f) << c.angle;
  }
}

TEST(RotatedIntRectBounds, RoundsTheCornersAndAddsTheCentre) {
  struct Case {
    tCRect r;
    float angle;
    tCPoint centre;
    tCRect expected;
  };
  // At an eighth of a turn the corners lie 7.07 above, below and beside the centre, so 5 - 7.07 =
  // -2.07 rounds to -2 and 12.07 to 12.
  const Case cases[] = {
      {{0, 0, 10, 10}, 0.0f, {5, 5}, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, kQuarterTurn, {5, 5}, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, 0.78539819f, {5, 5}, {-2, -2, 12, 12}},
      {{0, 0, 4, 2}, kQuarterTurn, {0, 0}, {-2, 0, 0, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RotatedIntRectBounds(c.r, c.angle, c.centre), c.expected) << c.angle;
  }
  // The centre of (0, 0, 5, 5) is (2, 2), so the turned box is off by one.
  EXPECT_EQ(RotatedIntRectBoundsCentred({0, 0, 10, 10}, kQuarterTurn), tCRect(0, 0, 10, 10));
  // Corner (5, 5) has the offset (3, 3), which turns to (-3, 3) and lands on (-1, 5).
  EXPECT_EQ(RotatedIntRectBoundsCentred({0, 0, 5, 5}, kQuarterTurn), tCRect(-1, 0, 4, 5));
}

TEST(RotatedRectBounds, BoxesTheTurnedCorners) {
  struct Case {
    tCRectF r;
    float angle;
    tCRectF expected;
  };
  const float d = 5.0f * std::sqrt(2.0f);
  // The 10 x 4 box turns about (5, 2) and swaps its half sizes, so it spans 5 - 2 to 5 + 2 across
  // and 2 - 5 to 2 + 5 down.
  const Case cases[] = {
      {{0, 0, 10, 10}, kQuarterTurn, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, 0.78539819f, {5 - d, 5 - d, 5 + d, 5 + d}},
      {{0, 0, 10, 4}, kQuarterTurn, {3, -3, 7, 7}},
      {{0, 0, 10, 4}, -3.1415927f, {0, 0, 10, 4}},
  };
  for (const Case& c : cases) {
    const tCRectF b = RotatedRectBoundsCentred(c.r, c.angle);
    EXPECT_NEAR(b.left, c.expected.left, 1e-3f) << c.angle;
    EXPECT_NEAR(b.top, c.expected.top, 1e-3f) << c.angle;
    EXPECT_NEAR(b.right, c.expected.right, 1e-3f) << c.angle;
    EXPECT_NEAR(b.bottom, c.expected.bottom, 1e-3f) << c.angle;
  }
  const tCRectF about = RotatedRectBounds({0, 0, 2, 1}, kQuarterTurn, {0.0f, 0.0f});
  EXPECT_NEAR(about.left, -1.0f, 1e-4f);
  EXPECT_NEAR(about.right, 0.0f, 1e-4f);
  EXPECT_NEAR(about.bottom, 2.0f, 1e-4f);
}

TEST(RotatedCorners, AreInTheOrderTopLeftTopRightBottomRightBottomLeft) {
  float corners[8];
  RotatedCorners({0, 0, 10, 4}, kQuarterTurn, {5.0f, 2.0f}, corners);
  const float expected[8] = {7, -3, 7, 7, 3, 7, 3, -3};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(corners[i], expected[i], 1e-4f) << i;
  RotatedCorners({1, 2, 3, 4}, 0.0f, {0.0f, 0.0f}, corners);
  const float unturned[8] = {1, 2, 3, 2, 3, 4, 1, 4};
  // Angle 0 has sine 0 and cosine 1, so the corners must come back exactly, without a tolerance.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(corners[i], unturned[i]) << i;
}

}  // namespace
