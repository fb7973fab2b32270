#include "tools/base/CurveWalk.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "framework/imaging/ProcessorFeatures.h"

namespace {

// A straight segment from (0, 0) to (10, 0), its far neighbours mirrored:
// the curve runs along it at an even pace.
const SCatmullRom kStraight{{-10.0f, 0.0f}, {0.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 0.0f}};

struct SWalkCase {
  const char* name;
  float s;
  float ds;
  float length;
  float spacing;
  bool reached;
  // Where the walk stops, and the length it has then, to within a little
  // float drift: the spacings lie between steps, so that the drift cannot
  // move the stop.
  float s0;
  float length0;
};

const SWalkCase kWalks[] = {
    // The first point's chord is to itself: a walk already long enough
    // steps where it starts.
    {"already long enough", 0.25f, 0.01f, 3.0f, 3.0f, true, 0.25f, 3.0f},
    {"half the segment", 0.0f, 0.01f, 0.0f, 4.95f, true, 0.5f, 5.0f},
    {"carrying a length walked before", 0.0f, 0.01f, 4.0f, 4.95f, true, 0.1f, 5.0f},
    {"too long for the segment", 0.505f, 0.01f, 0.0f, 20.0f, false, 1.005f, 4.9f},
    {"starting at the end", 1.0f, 0.01f, 2.0f, 3.0f, false, 1.0f, 2.0f},
};

void PrintTo(const SWalkCase& c, std::ostream* os) { *os << c.name; }

class CurveWalkCases : public ::testing::TestWithParam<SWalkCase> {};

TEST_P(CurveWalkCases, StopsWhereTheChordsReachTheSpacing) {
  const SWalkCase& c = GetParam();
  const SCurveWalk walk = WalkCurvePlain(kStraight, c.s, c.ds, c.length, c.spacing);
  EXPECT_EQ(walk.reached, c.reached);
  EXPECT_NEAR(walk.s, c.s0, 1e-4f);
  EXPECT_NEAR(walk.length, c.length0, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Walks, CurveWalkCases, ::testing::ValuesIn(kWalks),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

void ExpectTheSameWalk(const SCatmullRom& curve, float s, float ds, float length, float spacing,
                       const std::string& what) {
  const SCurveWalk plain = WalkCurvePlain(curve, s, ds, length, spacing);
  const SCurveWalk fast = WalkCurveAvx2(curve, s, ds, length, spacing);
  EXPECT_EQ(fast.reached, plain.reached) << what;
  EXPECT_EQ(Bits(fast.s), Bits(plain.s)) << what;
  EXPECT_EQ(Bits(fast.length), Bits(plain.length)) << what;
}

// Curves of every shape and size, bent, turning back, with points that
// coincide, walked from anywhere in steps from the finest to coarse, to
// spacings met at once, mid-way or never: every stop and every length to
// the bit.
TEST(CurveWalkForms, TheEightPointFormStopsAsTheReference) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 random(20261217);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const auto point = [&](float reach) {
    return tCPointF{(unit(random) - 0.5f) * reach, (unit(random) - 0.5f) * reach};
  };
  for (int i = 0; i < 2000; ++i) {
    const float reach = std::pow(10.0f, 4.0f * unit(random) - 1.0f);
    SCatmullRom curve{point(reach), point(reach), point(reach), point(reach)};
    if (i % 7 == 0) curve.c = curve.b;
    if (i % 11 == 0) curve.d = curve.a;
    if (i % 13 == 0) curve.b = curve.b + tCPointF{2000.0f, -1500.0f};
    // The finest step walks a million points: only a few curves take it.
    const float ds = i % 100 == 0 ? 1e-6f : std::pow(10.0f, -4.5f + 3.5f * unit(random));
    const float s = i % 5 == 0 ? 0.0f : unit(random);
    const float length = unit(random) * reach;
    const float spacing = i % 3 == 0 ? 0.1f : unit(random) * 2.0f * reach;
    ExpectTheSameWalk(curve, s, ds, length, spacing, "curve " + std::to_string(i));
  }
}

TEST(CurveWalkForms, ParametersAndLengthsThatAreNotNumbersWalkAlike) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const SCatmullRom broken{{0.0f, 0.0f}, {nan, 1.0f}, {5.0f, 5.0f}, {6.0f, 6.0f}};
  ExpectTheSameWalk(broken, 0.0f, 0.05f, 0.0f, 2.0f, "a point that is not a number");
  ExpectTheSameWalk(kStraight, nan, 0.05f, 0.0f, 2.0f, "a parameter that is not a number");
  ExpectTheSameWalk(kStraight, 0.0f, 0.05f, nan, 2.0f, "a length that is not a number");
  ExpectTheSameWalk(kStraight, 0.0f, 0.05f, 0.0f, nan, "a spacing that is not a number");
  ExpectTheSameWalk(kStraight, 0.999f, 0.0001f, 0.0f, 100.0f, "the last steps before the end");
}

// The parameters' sums where floats are evenly spaced and where they are
// not: across powers of two, from 0, with steps half-way between two
// spacings from a parameter an odd number of spacings in (rounded to even,
// the steps alternate), and steps so fine that a sum moves by a single
// spacing. Each walk runs to its spacing, or to the end where that is
// near.
TEST(CurveWalkForms, ParametersSumAsTheReferenceAcrossPowersOfTwo) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  const SCatmullRom bent{{-3.0f, 1.0f}, {0.0f, 0.0f}, {4.0f, 3.0f}, {9.0f, -2.0f}};
  // The spacing of floats in 0.5..1; below 0.5 it halves.
  const float unit = std::ldexp(1.0f, -24);
  const auto oddAbove = [](float s) { return std::nextafter(s, 1.0f); };
  struct SParameterCase {
    const char* name;
    float s;
    float ds;
    float spacing;
  };
  const SParameterCase cases[] = {
      {"from 0", 0.0f, 0.013f, 1000.0f},
      {"from 0, stopping", 0.0f, 0.013f, 0.37f},
      {"just below a half", std::nextafter(0.5f, 0.0f), 0.0007f, 1000.0f},
      {"just below a quarter, finely", 0.2499f, 1e-6f, 0.01f},
      {"half-way steps below 1", oddAbove(1.0f - 1.0f / 1024.0f), 1.5f * unit, 1000.0f},
      {"half-way steps below a half", oddAbove(0.5f - 1.0f / 2048.0f), 0.75f * unit, 0.003f},
      {"a single spacing", 1.0f - 1.0f / 1024.0f, unit, 1000.0f},
      {"steps of whole spacings", 0.6f, 1000.0f * unit, 1000.0f},
      {"a step past the end", 0.2f, 2.0f, 1000.0f},
  };
  for (const SParameterCase& c : cases) ExpectTheSameWalk(bent, c.s, c.ds, 0.0f, c.spacing, c.name);
}

}  // namespace
