/*
 * Fixes the exact results of point and rectangle arithmetic, of the float minimum and maximum, and
 * of conversions from floating point to integers. Many cases sit at the edges: 32-bit wrap-around,
 * ties, signed zeros, NaN and values beyond the target type. The conversion tests walk tables of
 * inputs and expected results, in which NaN becomes 0 and a value out of range becomes the nearest
 * limit.
 */
#include "framework/base/Geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

TEST(Point, IntegerArithmeticWrapsAndDividesTowardZero) {
  const tCPoint a(3, -4);
  const tCPoint b(10, 20);
  EXPECT_EQ(a + b, tCPoint(13, 16));
  EXPECT_EQ(a - b, tCPoint(-7, -24));
  EXPECT_EQ(-a, tCPoint(-3, 4));
  // -3.5 becomes -3 and 3.5 becomes 3; a right shift would give -4 for the first, so division and
  // Centre round negative values differently.
  EXPECT_EQ(tCPoint(-7, 7) / 2, tCPoint(-3, 3));
  // 32-bit wrap-around, never undefined behaviour on coordinates from files.
  EXPECT_EQ(tCPoint(INT_MAX, INT_MIN) + tCPoint(1, -1), tCPoint(INT_MIN, INT_MAX));
  // INT_MIN has no positive counterpart in 32 bits, so negating it wraps back to itself.
  EXPECT_EQ(-tCPoint(INT_MIN, 0), tCPoint(INT_MIN, 0));
}

// Every operand and result here is a binary fraction that a float holds exactly, which is why
// plain equality is enough.
TEST(Point, FloatArithmeticIsComponentwise) {
  const tCPointF a(1.5f, -2.0f);
  const tCPointF b(4.0f, 0.5f);
  EXPECT_EQ(a + b, tCPointF(5.5f, -1.5f));
  EXPECT_EQ(a - b, tCPointF(-2.5f, -2.5f));
  EXPECT_EQ(a.Negate(), tCPointF(-1.5f, 2.0f));
  EXPECT_EQ(a * 2.0f, tCPointF(3.0f, -4.0f));
  EXPECT_EQ(2.0f * a, tCPointF(3.0f, -4.0f));
  EXPECT_EQ(a / 2.0f, tCPointF(0.75f, -1.0f));
  EXPECT_EQ(a * b, tCPointF(6.0f, -1.0f));
  EXPECT_EQ(a / b, tCPointF(0.375f, -4.0f));
}

TEST(Rect, CornersSizeAndOffsets) {
  const tCRect r(1, 2, 11, 7);
  EXPECT_EQ(r.TopLeft(), tCPoint(1, 2));
  EXPECT_EQ(r.TopRight(), tCPoint(11, 2));
  EXPECT_EQ(r.BottomLeft(), tCPoint(1, 7));
  EXPECT_EQ(r.BottomRight(), tCPoint(11, 7));
  EXPECT_EQ(r.Size(), tCPoint(10, 5));  // right and bottom are exclusive
  EXPECT_EQ(r + tCPoint(5, -2), tCRect(6, 0, 16, 5));
  EXPECT_EQ(r - tCPoint(5, -2), tCRect(-4, 4, 6, 9));
}

TEST(Rect, CentreShiftsArithmetically) {
  EXPECT_EQ(tCRect(-3, 0, 0, 0).Centre(), tCPoint(-2, 0));  // -3 >> 1 rounds down
  EXPECT_EQ(tCRect(0, 0, 3, 3).Centre(), tCPoint(1, 1));
  // The sums of opposite edges are -5 and -1; shifted right by one they give -3 and -1, where
  // division would give -2 and 0.
  EXPECT_EQ(tCRect(-5, -1, 0, 0).Centre(), tCPoint(-3, -1));
}

TEST(Rect, UnionTakesInvertedRectanglesAsTheyAre) {
  // The union takes the smaller left and top and the larger right and bottom, edge by edge: here
  // left 0, top -5, right 20, bottom 10.
  EXPECT_EQ(tCRect(0, 0, 10, 10).Union(tCRect(5, -5, 20, 5)), tCRect(0, -5, 20, 10));
  // An empty rectangle still pulls the union toward itself.
  EXPECT_EQ(tCRect(0, 0, 10, 10).Union(tCRect(50, 50, 50, 50)), tCRect(0, 0, 50, 50));
  // Left stays min(0, 8) and right stays max(10, 2), so the inverted rectangle adds nothing here.
  EXPECT_EQ(tCRect(0, 0, 10, 10).Union(tCRect(8, 8, 2, 2)), tCRect(0, 0, 10, 10));
}

TEST(Rect, ScaledRoundsTheSinglePrecisionProductHalvesToEven) {
  // The products are 0.5, 1.5, 2.5 and 3.5. Each is a tie and goes to the even neighbour, giving
  // 0, 2, 2 and 4.
  EXPECT_EQ(tCRect(1, 3, 5, 7).Scaled(0.5f), tCRect(0, 2, 2, 4));
  EXPECT_EQ(tCRect(-1, -3, -5, -7).Scaled(0.5f), tCRect(0, -2, -2, -4));
  // 4.5 and 10.5 are ties that go down to 4 and 10, while 15 and 150 are exact.
  EXPECT_EQ(tCRect(3, 10, 100, 7).Scaled(1.5f), tCRect(4, 15, 150, 10));
  // 16777217 has no float: the product rounds to 16777216 before the integer.
  EXPECT_EQ(tCRect(16777217, 0, 0, 0).Scaled(1.0f).left, 16777216);
  // Out of range clamps instead of being undefined.
  EXPECT_EQ(tCRect(INT_MAX, INT_MIN, 1, 0).Scaled(4.0f), tCRect(INT_MAX, INT_MIN, 4, 0));
}

TEST(RectF, CornersAndCentre) {
  const tCRectF r(-1.0f, 2.0f, 4.0f, 3.0f);
  EXPECT_EQ(r.TopLeft(), tCPointF(-1.0f, 2.0f));
  EXPECT_EQ(r.TopRight(), tCPointF(4.0f, 2.0f));
  EXPECT_EQ(r.BottomLeft(), tCPointF(-1.0f, 3.0f));
  EXPECT_EQ(r.BottomRight(), tCPointF(4.0f, 3.0f));
  // Unlike the integer centre, the halves 1.5 and 2.5 are kept.
  EXPECT_EQ(r.Centre(), tCPointF(1.5f, 2.5f));
}

TEST(FloatMinMax, EqualValuesGiveTheFirstAndNaNGivesTheSecond) {
  EXPECT_EQ(FloatMin(1.0f, 2.0f), 1.0f);
  EXPECT_EQ(FloatMin(2.0f, 1.0f), 1.0f);
  EXPECT_EQ(FloatMax(1.0f, 2.0f), 2.0f);
  EXPECT_EQ(FloatMax(2.0f, 1.0f), 2.0f);
  // +0 and -0 compare equal: the sign shows which argument came back.
  EXPECT_FALSE(std::signbit(FloatMin(0.0f, -0.0f)));
  EXPECT_TRUE(std::signbit(FloatMax(-0.0f, 0.0f)));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A comparison with NaN is false, so the second argument comes back; swapping the arguments
  // therefore changes the result, as the next line shows.
  EXPECT_EQ(FloatMin(nan, 3.0f), 3.0f);
  EXPECT_TRUE(std::isnan(FloatMin(3.0f, nan)));
  EXPECT_EQ(FloatMax(nan, 3.0f), 3.0f);
  EXPECT_TRUE(std::isnan(FloatMax(3.0f, nan)));
}

// 2.49999 and -2.50001 lie just beside a tie and go to the nearest integer, not the even one. 2^31
// is one more than INT32_MAX and clamps, while -2^31 is itself a valid result.
TEST(RoundHalfEvenToInt, RoundsHalvesToEvenAndDefinesOutOfRange) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    int32_t expected;
  } cases[] = {
      {0.5f, 0},           {1.5f, 2},
      {2.5f, 2},           {-0.5f, 0},
      {-1.5f, -2},         {-2.5f, -2},
      {2.49999f, 2},       {-2.50001f, -3},
      {2147483520.0f, 2147483520},  // the largest float below 2^31
      {2147483648.0f, INT32_MAX},   {3e9f, INT32_MAX},
      {inf, INT32_MAX},    {-2147483648.0f, INT32_MIN},
      {-3e9f, INT32_MIN},  {-inf, INT32_MIN},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEvenToInt(c.value), c.expected) << c.value;
}

TEST(TruncateToInt, TruncatesTowardZeroAndDefinesOutOfRange) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    int32_t expected;
  } cases[] = {
      {2.9f, 2},          {-2.9f, -2},       {-0.5f, 0},
      {2147483520.0f, 2147483520},  {2147483648.0f, INT32_MAX},
      {-inf, INT32_MIN},  {-2147483648.0f, INT32_MIN},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TruncateToInt(c.value), c.expected) << c.value;
}

// A double keeps the digits a float would lose (100000001 is no float).
TEST(TruncateToInt, TruncatesADoubleWithoutRoundingItToAFloat) {
  // The limits apply to the truncated value: 2147483647.9 and -2147483648.9 still lose only their
  // fraction and land on the limits, whereas 2147483648.0 and -2147483649.0 are truly outside and
  // clamp.
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int32_t expected;
  } cases[] = {
      {100000001.9, 100000001},     {-100000001.9, -100000001},   {2147483647.9, INT32_MAX},
      {2147483648.0, INT32_MAX},    {-2147483648.9, INT32_MIN},   {-2147483649.0, INT32_MIN},
      {inf, INT32_MAX},             {-inf, INT32_MIN},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TruncateToInt(c.value), c.expected) << c.value;
}

// 3e9 does not fit 32 bits but must come through whole. The literal 9.2233720e18f rounds to 2^63,
// one past INT64_MAX, and so clamps; its negative is exactly INT64_MIN.
TEST(TruncateToInt64, TruncatesTowardZeroAndDefinesOutOfRange) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    int64_t expected;
  } cases[] = {
      {3e9f, 3000000000},
      {-2.7f, -2},
      {9.2233714e18f, 9223371487098961920},  // the largest float below 2^63
      {9.2233720e18f, INT64_MAX},
      {inf, INT64_MAX},
      {-9.2233720e18f, INT64_MIN},
      {-inf, INT64_MIN},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TruncateToInt64(c.value), c.expected) << c.value;
}
