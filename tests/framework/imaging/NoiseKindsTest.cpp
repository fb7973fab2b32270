/*
 * Checks the table of noise kinds and the functions it leads to, mostly by sampling a kind over a
 * fixed grid. The functions read state shared by the whole process: the gradient table, which
 * constructing a CNoise fills, and the noise random source, whose first word is the seed. The
 * fixture sets up both before a test, and some tests then change one of them to see which kinds
 * respond.
 */
#include "framework/imaging/NoiseKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "framework/base/Random.h"
#include "framework/imaging/Noise.h"
#include "framework/imaging/NoiseRandom.h"
#include "framework/imaging/PerlinNoise.h"

namespace {

// Keeps the low 16 bits. A kind can return more: a cloud sum of 67456 would read as 1920 here, so
// tests of the full value call the function directly.
int Value(int kind, float x, float y) { return GetNoiseKindFunction(kind)(x, y) & 0xFFFF; }

// Samples of one kind on a spread grid, at the current noise seed.
std::vector<int> Sample(int kind) {
  // 48 by 48 points, running from about -1500 to 1494 in x and -1200 to 1211 in y, so all four
  // sign quadrants are covered.
  std::vector<int> values;
  for (int j = 0; j < 48; ++j)
    for (int i = 0; i < 48; ++i) values.push_back(Value(kind, -1500.0f + 63.7f * i, -1200.0f + 51.3f * j));
  return values;
}

// Every kind runs with a filled gradient table and the start seed.
class NoiseKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    CNoise fillsTheTable;
    // Reset after the construction, so the seed is the start one whatever the constructor did.
    ResetNoiseRandom();
  }
  // The random source outlives the test, and a seed set by one test would otherwise reach the
  // next.
  void TearDown() override { ResetNoiseRandom(); }
};

TEST_F(NoiseKinds, TheTableNamesEveryKindOnce) {
  std::set<std::u16string> names;
  for (int kind = 0; kind < kNoiseKindCount; ++kind) {
    ASSERT_NE(GetNoiseKind(kind), nullptr);
    ASSERT_NE(GetNoiseKindFunction(kind), nullptr);
    names.insert(GetNoiseKind(kind)->name);
  }
  // The set drops duplicates, so 38 entries mean that no two kinds share a name.
  EXPECT_EQ(names.size(), 38u);
  EXPECT_EQ(std::u16string(GetNoiseKind(4)->name), u"Turbulence");
  EXPECT_EQ(std::u16string(GetNoiseKind(37)->name), u"Balls");
  for (int kind : {38, -1, 1000}) EXPECT_EQ(GetNoiseKind(kind), nullptr) << kind;
  // List positions run one ahead of kind numbers: position 0 is the entry for no noise, kind 37 is
  // at 38, and a closing entry follows at 39.
  EXPECT_EQ(std::u16string(GetNoiseKindListName(0)), u"No Noise");
  EXPECT_EQ(std::u16string(GetNoiseKindListName(1)), u"Checkers");
  EXPECT_EQ(std::u16string(GetNoiseKindListName(38)), u"Balls");
  EXPECT_EQ(std::u16string(GetNoiseKindListName(39)), u"Noise Count");
  EXPECT_EQ(GetNoiseKindListName(40), nullptr);
  EXPECT_EQ(GetNoiseKindListName(-1), nullptr);
}

TEST_F(NoiseKinds, EveryKindIsAPatternNotAConstant) {
  for (int kind = 0; kind < kNoiseKindCount; ++kind) {
    const std::vector<int> values = Sample(kind);
    const std::set<int> distinct(values.begin(), values.end());
    // Kind 0, the checkers, has just two values to show.
    EXPECT_GE(distinct.size(), kind == 0 ? 2u : 20u) << "kind " << kind;
    EXPECT_EQ(Sample(kind), values) << "kind " << kind << " is not a pure function";
  }
}

TEST_F(NoiseKinds, HashedKindsFollowTheNoiseSeedAndClosedFormsDoNot) {
  const std::set<int> closedForms = {0, 1, 27, 28, 29};
  for (int kind = 0; kind < kNoiseKindCount; ++kind) {
    // The previous round left its own seed behind, so the first sample needs a fresh start.
    ResetNoiseRandom();
    const std::vector<int> first = Sample(kind);
    GetNoiseRandom()->s0 = 0x1234567u;
    const std::vector<int> second = Sample(kind);
    if (closedForms.count(kind))
      EXPECT_EQ(first, second) << "kind " << kind;
    else
      EXPECT_NE(first, second) << "kind " << kind;
  }
}

TEST_F(NoiseKinds, ClosedFormsKeepTheirRanges) {
  for (int v : Sample(0)) ASSERT_TRUE(v == 0 || v == 65535);
  // Kind 15 keeps the same limit, although it follows the seed and is no closed form.
  for (int kind : {1, 15, 27, 28}) {
    for (int v : Sample(kind)) ASSERT_LE(v, 65534) << "kind " << kind;
  }
  for (int v : Sample(5)) ASSERT_LE(v, 65280);
  // Kind 28 is a wave along x only.
  for (float x : {-300.0f, 0.0f, 17.5f, 999.0f})
    EXPECT_EQ(Value(28, x, -5000.0f), Value(28, x, 123.0f));
  // At the origin kinds 28 and 1 stand at the middle of their 0 to 65534 range, while kind 27
  // stands at its top.
  EXPECT_EQ(Value(28, 0.0f, 0.0f), 32767);
  EXPECT_EQ(Value(1, 0.0f, 0.0f), 32767);
  EXPECT_EQ(Value(27, 0.0f, 0.0f), 65534);
}

TEST_F(NoiseKinds, CheckersAlternateEvery200Units) {
  // The parity of the two cell numbers decides: (0, 0) is dark, (1, 0) bright and (1, 1) dark
  // again.
  EXPECT_EQ(Value(0, 10.0f, 10.0f), 0);
  EXPECT_EQ(Value(0, 210.0f, 10.0f), 65535);
  EXPECT_EQ(Value(0, 210.0f, 210.0f), 0);
  // The sign flips the pattern across each axis.
  EXPECT_EQ(Value(0, -10.0f, 10.0f), 65535);
}

TEST_F(NoiseKinds, TurbulenceFoldsTheCloudSum) {
  for (int j = 0; j < 40; ++j) {
    for (int i = 0; i < 40; ++i) {
      const float x = -700.0f + 37.1f * i, y = 300.0f - 29.3f * j;
      const uint32_t c = static_cast<uint32_t>(GetNoiseKindFunction(3)(x, y));
      ASSERT_LE(c, 67456u);
      // Unsigned arithmetic makes the fold: a sum of 40000 gives 14464, while 30000 wraps below
      // zero to a huge number, whose complement is 5535.
      const uint32_t r = 2 * c - 65536;
      const uint32_t expected = r > 65536 ? ~r : r;
      ASSERT_EQ(static_cast<uint32_t>(GetNoiseKindFunction(4)(x, y)), expected);
    }
  }
}

TEST_F(NoiseKinds, GradientKindsAreFlatBeforeTheTableIsFilled) {
  PerlinGradientTable& table = GetPerlinGradientTable();
  // A copy, since the reference above is to the shared table that the next line clears. Zero
  // gradients leave the kinds at their middle value, 0x7FFF.
  const PerlinGradientTable filled = table;
  table = PerlinGradientTable{};
  for (float x : {0.0f, 13.3f, -250.0f, 4096.5f}) {
    EXPECT_EQ(Value(12, x, x * 0.7f), 0x7FFF);
    // Five flat octaves weighted 31 in all, then shifted by 5.
    EXPECT_EQ(Value(13, x, 3.0f), 31 * 0x7FFF >> 5);
  }
  // Constructing a CNoise fills the cleared table again, and with the same gradients as before.
  CNoise refills;
  EXPECT_EQ(table[0].gx, filled[0].gx);
  EXPECT_EQ(table, filled);
}

TEST_F(NoiseKinds, TheGradientTableHoldsUnitGradients) {
  const PerlinGradientTable& table = GetPerlinGradientTable();
  for (const SPerlinGradient& g : table) {
    const double length = std::hypot(g.gx, g.gy);
    // The tolerance leaves room for rounding in the components.
    ASSERT_NEAR(length, 32767.0, 2.0);
  }
  // The first gradient is the first draw of the source seeded (10000, 0).
  tCRandom source(10000, 0);
  // One draw scaled by two pi gives the angle; gx is its sine and gy its cosine. The source must
  // be fresh, as entry 0 matches its first draw.
  const float theta = source.NextFloat() * 6.2831854820251465f;
  EXPECT_NEAR(table[0].gx, std::sin(theta) * 32767.0, 1.0);
  EXPECT_NEAR(table[0].gy, std::cos(theta) * 32767.0, 1.0);
}

TEST_F(NoiseKinds, CellularKindsPeakAtTheirFeaturePoints) {
  // Bubbles are brightest on a feature point and fade with the distance to
  // the nearest one, so the samples span most of the range.
  const std::vector<int> bubbles = Sample(8);
  EXPECT_GT(*std::max_element(bubbles.begin(), bubbles.end()), 60000);
  // Plates are flat inside a cell: close neighbours mostly agree.
  int same = 0;
  // The pairs lie half a unit apart. One that straddles a cell border may differ, so 90 matches in
  // 100 are enough.
  for (int i = 0; i < 100; ++i) same += Value(23, 10.0f * i, 7.0f) == Value(23, 10.0f * i + 0.5f, 7.0f);
  EXPECT_GT(same, 90);
}

TEST_F(NoiseKinds, HostileCoordinatesGiveDefinedValues) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float cases[][2] = {{1e30f, -1e30f}, {inf, 0.0f}, {-inf, -inf}, {nan, 1.0f}, {3e9f, 3e9f}};
  for (int kind = 0; kind < kNoiseKindCount; ++kind) {
    for (const auto& c : cases) {
      // Converting NaN or an out-of-range float to an integer is undefined in C++. No particular
      // value is expected here, just the same one twice.
      const int first = GetNoiseKindFunction(kind)(c[0], c[1]);
      EXPECT_EQ(GetNoiseKindFunction(kind)(c[0], c[1]), first) << "kind " << kind;
    }
  }
}

}  // namespace
