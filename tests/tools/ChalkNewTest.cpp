/*
 * Checks the chalk one cell at a time, without drawing a stroke. Prepare fixes the pressure, the
 * kind of segment and the grain range, and ComputeDab then applies the chalk to a single cell at a
 * place across and along the nib, so Prepare has to come first and again after any change of
 * these. The tests read the result from the cell's colour, depth, wetness, shine and metallic
 * bytes. The sparkle is also called directly, being a plain function of its arguments.
 */
#include "tools/ChalkNew.h"

#include <gtest/gtest.h>

#include <set>

#include "framework/base/MemFile.h"
#include "tests/tools/DryStickTesting.h"

namespace {

using CChalkForTest = CDryStickForTest<CChalkNew>;

// Gives a fixed metallic amount, so the sparkle test has a known ceiling: 0.6 * 255 = 153.
class CMetallicSource : public CColourSource {
 public:
  using CColourSource::CColourSource;
  float GetCurrentMetallic() override { return metallic; }
  float metallic = 0.6f;
};

class ChalkNewTest : public ::testing::Test {
 protected:
  // The nib profile is built here so that it is ready before a test calls Prepare, ComputeDab or
  // Profile.
  ChalkNewTest() { chalk.BuildNibProfile(); }

  platform::headless::HeadlessPlatform headless;
  CMetallicSource paint{0xFF2040C0u};
  CChalkForTest chalk;
};

TEST_F(ChalkNewTest, PressureZeroLaysNothingAndRubsNothing) {
  for (int kind : {kSegmentBody, kSegmentDot}) {
    chalk.Prepare(0.0f, kind, 10, 240);
    for (int grain : {10, 240}) {
      // The cell starts with wet paint on it, so rubbing would show as well as laying, and the
      // whole cell is compared, not just its colour.
      CPaintCell cell = PaintCellOf(0xFF00FF00u, 800, 1);
      const CPaintCell before = cell;
      EXPECT_EQ(chalk.ComputeDab(&cell, grain, kMiddle, kWideNib, 256), 0);
      EXPECT_EQ(std::memcmp(&cell, &before, sizeof cell), 0) << kind << " " << grain;
    }
  }
}

TEST_F(ChalkNewTest, WithoutGrainRangeTheCoatIsEven) {
  chalk.Prepare(0.6f, kSegmentBody, 128, 128);
  CPaintCell low = PaintCellOf(0, 0, 0), high = PaintCellOf(0, 0, 0);
  chalk.ComputeDab(&low, 0, kMiddle, kWideNib, 256);
  chalk.ComputeDab(&high, 255, kMiddle, kWideNib, 256);
  EXPECT_EQ(low.colour, high.colour);
  const float A = chalk.Profile(0.5f, kWideNib);
  // The strength goes through 8-bit fixed point, as an A of 1 shows: 65280 >> 8 = 255. Then rub is
  // 0.48 and e 0.32, and 0.6 * 255 * 0.85 / 0.32 is about 406, which the minimum cuts to 255.
  const int s = static_cast<int>(std::nearbyint(255.0f * A * 256.0f)) >> 8;
  const float rub = 0.8f * 0.6f * A, e = 0.2f * 0.6f + 0.2f;
  EXPECT_NEAR(low.colour >> 24, std::min(255.0f, std::nearbyint(0.6f * s * (e + 0.05f + rub) / e)),
              1.0);
  // With a range, the hollows take less than the peaks, and the chalk
  // leaves the cell dry with its depth rubbed down.
  chalk.Prepare(0.3f, kSegmentBody, 0, 255);
  CPaintCell hollow = PaintCellOf(0, 0, 0), peak = PaintCellOf(0xFFFFFFFFu, 5000, 1);
  chalk.ComputeDab(&hollow, 20, kMiddle, kWideNib, 256);
  chalk.ComputeDab(&peak, 250, kMiddle, kWideNib, 256);
  EXPECT_LT(hollow.colour >> 24, 40u);
  EXPECT_NE(peak.colour, 0xFFFFFFFFu);
  EXPECT_EQ(peak.GetWet(), 0u);
  // At an A of 1 the rubbing would take 0.24 of the depth, 1200 of 5000.
  EXPECT_NEAR(peak.depth, 5000 - std::nearbyint(0.8f * 0.3f * A * 5000), 1.0);
}

TEST_F(ChalkNewTest, TheSparkleVariesWithinHalfTheStrengthAndTheMetallicAmount) {
  chalk.Prepare(1.0f, kSegmentBody, 128, 128);
  std::set<uint32_t> shines, metals;
  for (int i = 0; i < 400; ++i) {
    // A grid of 20 by 20 places, u from 0 to 0.95 and v from 0.3 to 0.68, each on a fresh bare
    // cell so that no shine carries over.
    const float at[2] = {static_cast<float>(i % 20) / 20.0f,
                         0.3f + static_cast<float>(i / 20) / 50.0f};
    CPaintCell cell = PaintCellOf(0, 0, 0);
    chalk.ComputeDab(&cell, 0, at, kWideNib, 256);
    const uint32_t s2 = cell.colour >> 24;
    ASSERT_GT(s2, 0u) << i;
    EXPECT_LE(cell.GetShine() >> 1, s2 / 2) << i;
    EXPECT_LE(cell.metallic, static_cast<uint32_t>(0.6f * 255.0f)) << i;
    shines.insert(cell.GetShine());
    metals.insert(cell.metallic);
  }
  EXPECT_GT(shines.size(), 40u);
  EXPECT_GT(metals.size(), 40u);
}

TEST_F(ChalkNewTest, TheSparkleOfACellRepeatsWithItsSeedStepAndPlace) {
  const float at[2] = {0.25f, 0.75f}, next[2] = {0.25f, 0.76f};
  EXPECT_EQ(CChalkNew::Sparkle(7, 3, at), CChalkNew::Sparkle(7, 3, at));
  EXPECT_NE(CChalkNew::Sparkle(7, 3, at), CChalkNew::Sparkle(8, 3, at));
  EXPECT_NE(CChalkNew::Sparkle(7, 3, at), CChalkNew::Sparkle(7, 4, at));
  EXPECT_NE(CChalkNew::Sparkle(7, 3, at), CChalkNew::Sparkle(7, 3, next));
  // Uniform 16-bit values: each quarter of the range about as often.
  int quarters[4] = {};
  for (int i = 0; i < 4000; ++i) {
    const float place[2] = {static_cast<float>(i) / 4000.0f, 0.5f};
    const uint32_t n = CChalkNew::Sparkle(12345, i / 100, place);
    // Must stop the test on failure: the top two bits choose the counter, and a value above 0xFFFF
    // would index past the fourth.
    ASSERT_LE(n, 0xFFFFu);
    ++quarters[n >> 14];
  }
  for (int q : quarters) EXPECT_NEAR(q, 1000, 150);
}

TEST_F(ChalkNewTest, AClickLaysARoundDabWithinTheGaussianLevels) {
  // Across the middle, the level exp(-((u - 0.5) 3.5)^2 / 2) is 0.3 at
  // u = 0.0566 and 0.63 at u = 0.2253: nothing below the first, the body's
  // full amount from the second on, a part between.
  auto strength = [&](int kind, float u) {
    chalk.Prepare(1.0f, kind, 128, 128);
    const float at[2] = {u, 0.5f};
    CPaintCell cell = PaintCellOf(0, 0, 0);
    chalk.ComputeDab(&cell, 0, at, 40.0f, 256);
    return static_cast<int>(cell.colour >> 24);
  };
  // The levels at the places tried are about 0.289 at 0.05, 0.413 at 0.12 and 0.640 at 0.23: below
  // the lower limit, between the two, and just past the upper one.
  EXPECT_EQ(strength(kSegmentDot, 0.05f), 0);
  EXPECT_EQ(strength(kSegmentDot, 0.95f), 0);
  EXPECT_EQ(strength(kSegmentDot, 0.23f), strength(kSegmentBody, 0.23f));
  EXPECT_EQ(strength(kSegmentDot, 0.5f), strength(kSegmentBody, 0.5f));
  const int part = strength(kSegmentDot, 0.12f);
  EXPECT_GT(part, 0);
  EXPECT_LT(part, strength(kSegmentBody, 0.12f));
  // The dab is round: as far from the middle along as across lays
  // colour, the corner at that distance on both lies outside.
  auto at = [&](float u, float v) {
    chalk.Prepare(1.0f, kSegmentDot, 128, 128);
    const float place[2] = {u, v};
    CPaintCell cell = PaintCellOf(0, 0, 0);
    chalk.ComputeDab(&cell, 0, place, 40.0f, 256);
    return static_cast<int>(cell.colour >> 24);
  };
  EXPECT_GT(at(0.15f, 0.5f), 0);
  EXPECT_GT(at(0.5f, 0.15f), 0);
  // At 0.15 on one axis the level is about 0.47, above 0.3. Off the middle on both axes the
  // exponents add, giving about 0.22, which lays nothing.
  EXPECT_EQ(at(0.15f, 0.15f), 0);
}

// The chalk keeps no settings of its own, so writing adds no bytes and reading a block of length 0
// must succeed.
TEST_F(ChalkNewTest, TheToolBlockIsEmpty) {
  tCMemFile file;
  EXPECT_EQ(chalk.WriteSettings(&file), 0);
  EXPECT_EQ(file.GetLength(), 0);
  file.SeekToStart();
  EXPECT_EQ(chalk.ReadSettings(&file, 0), 0);
}

}  // namespace
