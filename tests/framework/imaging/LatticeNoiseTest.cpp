/*
 * Checks lattice value noise and the fractal sums built on it against values worked out afresh
 * from the lattice hash. Positions are 16.16 fixed point: the top half picks a lattice cell and
 * the low half, eased by SmoothWeight, blends its corners. The tests go from bare lattice points
 * to blends in one and two dimensions, then to the octave sum and its colour ramp. The last test
 * holds the per-column object and ValueNoise2D to the same expected value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "framework/base/Random.h"
#include "framework/imaging/FractalNoise.h"
#include "framework/imaging/LatticeNoise.h"
#include "framework/imaging/ValueNoise.h"
#include "framework/imaging/ValueNoiseColumn.h"

namespace {

// Returns int rather than the unsigned hash digest, so that a difference such as b - a can go
// negative in the callers.
int Corner(const tCRandom& seed, uint32_t i, uint32_t j) {
  return static_cast<int>(HashDigest16(LatticeHash(seed.s0, i, j)));
}

TEST(ValueNoise2D, LatticePointsAreTheirCornerHashes) {
  const tCRandom seed(0, 0);
  EXPECT_EQ(ValueNoise2D(&seed, 0, 0), Corner(seed, 0, 0));
  // The cell index of a negative position wraps: -3 * 65536 shifts down to -3, which is hashed as
  // 0xFFFFFFFD.
  EXPECT_EQ(ValueNoise2D(&seed, 5 << 16, -3 * 65536), Corner(seed, 5, static_cast<uint32_t>(-3)));
}

TEST(ValueNoise2D, HalfwayIsTheMidpointOfTheCorners) {
  const tCRandom seed(0, 0);
  // Easing leaves the midpoint where it is. The expected value below uses 0x8000 as the weight and
  // holds only while this is true.
  ASSERT_EQ(SmoothWeight(0x8000), 0x8000u);
  const int a = Corner(seed, 0, 0);
  const int b = Corner(seed, 1, 0);
  // Floor of the halfway value, also when b is below a.
  const int expected = a + ((b - a) * 0x8000 >> 16);
  EXPECT_EQ(ValueNoise2D(&seed, 0x8000, 0), expected);
}

TEST(ValueNoise2D, StaysBetweenItsFourCorners) {
  const tCRandom seed(12345, 0);
  // The steps are odd, so the samples fall at many different fractions of a cell, on both sides of
  // zero.
  for (int32_t y = -0x30000; y < 0x30000; y += 0x1357) {
    for (int32_t x = -0x30000; x < 0x30000; x += 0x1531) {
      // The shift rounds towards minus infinity: x = -1 lies in cell 0xFFFFFFFF, and its right
      // corner xi + 1 wraps to column 0.
      const uint32_t xi = static_cast<uint32_t>(x >> 16), yi = static_cast<uint32_t>(y >> 16);
      const int c[] = {Corner(seed, xi, yi), Corner(seed, xi + 1, yi), Corner(seed, xi, yi + 1),
                       Corner(seed, xi + 1, yi + 1)};
      const int v = ValueNoise2D(&seed, x, y);
      ASSERT_GE(v, *std::min_element(c, c + 4)) << x << "," << y;
      ASSERT_LE(v, *std::max_element(c, c + 4)) << x << "," << y;
    }
  }
}

TEST(ValueNoise2D, DependsOnTheFirstSeedWordOnly) {
  const tCRandom a(1, 0), sameFirst(1, 999), other(2, 0);
  int differences = 0;
  // The loop takes 81 samples, since 80 * 0x3333 is still below 0x100000. A few chance matches
  // between the two seeds are tolerated, hence 70 below.
  for (int32_t x = 0; x < 0x100000; x += 0x3333) {
    EXPECT_EQ(ValueNoise2D(&a, x, x / 3), ValueNoise2D(&sameFirst, x, x / 3));
    differences += ValueNoise2D(&a, x, x / 3) != ValueNoise2D(&other, x, x / 3);
  }
  EXPECT_GT(differences, 70);
}

TEST(ValueNoise1D, InterpolatesBetweenColumnHashes) {
  const tCRandom seed(7, 0);
  const int a = static_cast<int>(HashDigest16(LatticeColumnHash(7, 3)));
  const int b = static_cast<int>(HashDigest16(LatticeColumnHash(7, 4)));
  EXPECT_EQ(ValueNoise1D(&seed, 3 << 16), a);
  EXPECT_EQ(ValueNoise1D(&seed, (3 << 16) + 0x8000), a + ((b - a) * 0x8000 >> 16));
  for (int32_t t = 0; t < 0x10000; t += 0x111) {
    const int v = ValueNoise1D(&seed, (3 << 16) + t);
    ASSERT_GE(v, std::min(a, b));
    ASSERT_LE(v, std::max(a, b));
  }
}

TEST(FractalNoise, ValuesStayInTheirRanges) {
  const tCRandom seed(0, 0);
  int highest = 0, colourHighest = 0, colourLowest = 65535;
  for (int32_t y = -0x200000; y < 0x200000; y += 0x9001) {
    for (int32_t x = -0x200000; x < 0x200000; x += 0x7003) {
      const int v = FractalValueNoise(&seed, x, y);
      ASSERT_GE(v, 0);
      // Octave weights adding up to 31 give at most 31 * 65536 * 17 >> 9 = 67456, so the sum can
      // pass 16 bits.
      ASSERT_LE(v, 67456);
      highest = std::max(highest, v);
      const int c = FractalNoiseColour(&seed, x, y);
      ASSERT_GE(c, 0);
      // The brightest level, 255, at full weight gives 65536 * 255 >> 8 = 65280.
      ASSERT_LE(c, 65280);
      colourHighest = std::max(colourHighest, c);
      colourLowest = std::min(colourLowest, c);
    }
  }
  EXPECT_GT(highest, 40000);
  // The banded ramp runs through its dark level 0 and its bright ends.
  EXPECT_GT(colourHighest - colourLowest, 30000);
}

TEST(FractalNoise, TheColourFollowsTheBandOfTheOctaveSum) {
  // With all octaves at one lattice point the sum is 31 times the corner:
  // the band, its fraction and the eased weight follow from that sum.
  const tCRandom seed(0, 0);
  const uint32_t sum = 31u * HashDigest16(LatticeHash(0, 0, 0));
  EXPECT_EQ(FractalValueNoise(&seed, 0, 0), static_cast<int>(sum * 17 >> 9));
  const uint32_t levels[] = {255, 180, 165, 170, 128, 120, 128, 160, 255, 115, 118, 0, 70, 160, 180, 245, 255};
  // A band is 2^17 wide. The largest sum, 31 * 65535 = 2031585, falls in band 15, so levels[i + 1]
  // reaches at most the last entry, 16.
  const uint32_t i = sum >> 17, t = (sum >> 1) & 0xFFFF;
  // Smoothstep in 32-bit arithmetic: t = 0x8000 gives 0x4000 * 0x10000 * 2 >> 16 = 0x8000. At t =
  // 0xFFFF the product is 4294967292, which still fits.
  const uint32_t w = (((t * t >> 16) * (0x18000 - t)) * 2) >> 16;
  EXPECT_EQ(FractalNoiseColour(&seed, 0, 0), static_cast<int>(((65536 - w) * levels[i] + w * levels[i + 1]) >> 8));
}

// One column serves every row as the whole noise does: corners interpolated
// down each column, then across, on both sides of lattice lines, with
// negative and wrapping coordinates.
TEST(ValueNoiseColumn, GivesTheNoiseOfEveryRowOfItsColumn) {
  const tCRandom seed(0xC0FFEEu, 0);
  for (int32_t x : {0, 0x8000, 0xFFFF, 0x10000, -1, -0x18000, 0x7FFF0000, INT32_MIN, 12345678}) {
    const CValueNoiseColumn column(&seed, x);
    const uint32_t xi = static_cast<uint32_t>(x >> 16);
    const uint32_t wx = SmoothWeight(static_cast<uint32_t>(x) & 0xFFFFu);
    for (int32_t y : {0, 1, 0xFFFF, 0x10000, -1, -0x10001, 0x12345, INT32_MAX, INT32_MIN}) {
      const uint32_t yi = static_cast<uint32_t>(y >> 16);
      const uint32_t wy = SmoothWeight(static_cast<uint32_t>(y) & 0xFFFFu);
      auto corner = [&](uint32_t i, uint32_t j) { return static_cast<uint32_t>(Corner(seed, i, j)); };
      // Integer blending rounds at each step, so the order matters: down both columns first, then
      // across, or the result could differ by a unit.
      const uint32_t left = Lerp16(corner(xi, yi), corner(xi, yi + 1), wy);
      const uint32_t right = Lerp16(corner(xi + 1, yi), corner(xi + 1, yi + 1), wy);
      const int expected = static_cast<int>(Lerp16(left, right, wx));
      const uint32_t h = LatticeColumnHash(seed.s0, xi);
      // The hash of a point is its column hash combined with a factor that depends on the row
      // alone. This is what lets a column hash its x once and serve any y.
      ASSERT_EQ(LatticeHash(seed.s0, xi, yi), h ^ ((214013u * yi + 0x9E3779B9u) * (yi + 0x9E3779B9u) * h));
      EXPECT_EQ(column.At(y), expected) << x << "," << y;
      EXPECT_EQ(ValueNoise2D(&seed, x, y), expected) << x << "," << y;
    }
  }
}

}  // namespace
