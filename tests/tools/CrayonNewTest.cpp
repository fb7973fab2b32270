#include "tools/CrayonNew.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/base/MemFile.h"
#include "paint/blend/PaintLerp.h"
#include "tests/tools/DryStickTesting.h"
#include "tools/base/ToolProperty.h"

namespace {

using CCrayonForTest = CDryStickForTest<CCrayonNew>;

constexpr PixelARGB kRed = 0xFFFF0000u;

class CrayonNewTest : public ::testing::Test {
 protected:
  // The tip loaded with the paint colour, as at a first pen-down.
  void Load() {
    for (int newer : {0, 1}) {
      for (SPaintSample& sample : crayon.Head(newer).paint) sample = SPaintSample();
    }
    crayon.BuildNibProfile();
    for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
      crayon.Head(false).paint[i] = crayon.Head(true).paint[i];
    }
  }

  platform::headless::HeadlessPlatform headless;
  CColourSource paint{0xFF2040C0u};
  CCrayonForTest crayon;
};

TEST_F(CrayonNewTest, TheNibOpensWithPressureAndPressureAboveOneCountsAsOne) {
  crayon.SetSize(1.0f);
  EXPECT_NEAR(crayon.GetNibSize(0.0f), 2.5f + 72.5f * 0.8f, 1e-4f);
  EXPECT_NEAR(crayon.GetNibSize(1.0f), 75.0f, 1e-4f);
  // The mouse table gives the pencil row up to 1.224: no root of a
  // negative number.
  EXPECT_EQ(crayon.GetNibSize(1.224f), crayon.GetNibSize(1.0f));
  EXPECT_EQ(crayon.GetNibSize(-0.5f), crayon.GetNibSize(0.0f));
}

TEST_F(CrayonNewTest, LoadingMixesThePaintIntoWhatTheTipCarried) {
  Load();
  // An empty tip takes the paint colour itself.
  EXPECT_EQ(crayon.Head(true).paint[60].colour, paint.colour);
  EXPECT_EQ(crayon.Head(true).paint[60].value6, Lerp8(0, 230, 180));
  EXPECT_EQ(crayon.Head(true).paint[60].GetDepth(), 0u);
}

TEST_F(CrayonNewTest, PressureZeroLaysNothingScrapesNothingAndRefreshesByTheLeastWeight) {
  Load();
  for (int kind : {kSegmentBody, kSegmentStartCap}) {
    crayon.Prepare(0.0f, kind, 20, 200);
    for (int grain : {20, 200}) {
      CPaintCell cell = PaintCellOf(0xFF00FF00u, 900, 1);
      const CPaintCell before = cell;
      EXPECT_EQ(crayon.ComputeDab(&cell, grain, kMiddle, kWideNib, 256), 0);
      EXPECT_EQ(std::memcmp(&cell, &before, sizeof cell), 0) << kind << " " << grain;
    }
  }
  // The cell is smeared in at 1/256 of its alpha, nothing of an opaque
  // red; the paint refreshes the tip with weight 3.
  SPaintSample sample;
  CPaintCell red = PaintCellOf(kRed, 0, 0);
  crayon.Prepare(0.0f, kSegmentBody, 0, 0);
  crayon.PickUpPaint(&red, &sample, 60);
  EXPECT_EQ(sample.colour, ((((paint.colour >> 8) * 4u) >> 24) << 24) | (paint.colour & 0xFFFFFFu));
  EXPECT_EQ(sample.value6, Lerp8(0, 230, 4));
  EXPECT_EQ(sample.GetDepth(), 0u);
  // No cell, no pickup.
  SPaintSample untouched;
  crayon.PickUpPaint(nullptr, &untouched, 60);
  EXPECT_EQ(untouched.colour, 0u);
}

TEST_F(CrayonNewTest, TheLeadInSmearsMoreThanLaterPieces) {
  // A transparent paint colour refreshes nothing: the tip holds only what
  // it smeared in, the cell's alpha scaled by round(k p) + 1.
  paint.colour = 0x002040C0u;
  const struct {
    int kind;
    float pressure;
    uint32_t k;
  } cases[] = {{kSegmentStartCap, 1.0f, 200},
               {kSegmentStartCap, 0.5f, 100},
               {kSegmentBody, 1.0f, 128},
               {kSegmentEndCap, 0.5f, 64},
               {kSegmentOpeningCap, 1.0f, 128}};
  for (const auto& c : cases) {
    SPaintSample sample;
    CPaintCell red = PaintCellOf(kRed, 0, 0);
    crayon.Prepare(c.pressure, c.kind, 0, 0);
    crayon.PickUpPaint(&red, &sample, 60);
    EXPECT_EQ(sample.colour >> 24, ((kRed >> 8) * (c.k + 1)) >> 24) << c.kind << " " << c.pressure;
    EXPECT_EQ(sample.colour & 0xFFFFFFu, kRed & 0xFFFFFFu);
  }
}

TEST_F(CrayonNewTest, WithoutGrainRangeTheColourIsEven) {
  Load();
  crayon.Prepare(0.5f, kSegmentBody, 90, 90);
  CPaintCell low = PaintCellOf(0, 0, 0), high = PaintCellOf(0, 0, 0);
  crayon.ComputeDab(&low, 0, kMiddle, kWideNib, 256);
  crayon.ComputeDab(&high, 255, kMiddle, kWideNib, 256);
  EXPECT_EQ(low.colour, high.colour);
  // The grain term is -0.05: s2 = s p2 f / e with f = e + 0.05 + scrape.
  const float a = crayon.Profile(0.5f, kWideNib);
  const int s = static_cast<int>(std::nearbyint(255.0f * 256.0f * a)) >> 8;
  const float p2 = 0.25f, scrape = 0.8f * p2 * a, e = 0.1f + 0.2f * p2;
  EXPECT_NEAR(low.colour >> 24, std::nearbyint(s * p2 * (e + 0.05f + scrape) / e), 1.0);
  // With a range, the peaks take more than the hollows.
  crayon.Prepare(0.5f, kSegmentBody, 0, 255);
  CPaintCell hollow = PaintCellOf(0, 0, 0), peak = PaintCellOf(0, 0, 0);
  crayon.ComputeDab(&hollow, 30, kMiddle, kWideNib, 256);
  crayon.ComputeDab(&peak, 230, kMiddle, kWideNib, 256);
  EXPECT_GT(peak.colour >> 24, (hollow.colour >> 24) + 40);
}

TEST_F(CrayonNewTest, ACrayonedCellIsDryAndLosesItsDepthByPressure) {
  Load();
  const float a = crayon.Profile(0.5f, kWideNib);
  const struct {
    float pressure;
    int depth;
  } cases[] = {{0.3f, 1000}, {0.7f, 40000}, {1.0f, 2000}, {1.0f, 0}};
  for (const auto& c : cases) {
    crayon.Prepare(c.pressure, kSegmentBody, 0, 255);
    CPaintCell cell = PaintCellOf(0xFF00FF00u, c.depth, 1);
    crayon.ComputeDab(&cell, 255, kMiddle, kWideNib, 256);
    const float scrape = std::min(1.0f, 0.8f * c.pressure * c.pressure * a);
    EXPECT_NEAR(cell.depth, c.depth - std::nearbyint(scrape * c.depth), 1.0) << c.pressure;
    EXPECT_EQ(cell.GetWet(), 0u) << c.pressure;
    EXPECT_NE(cell.colour, 0xFF00FF00u) << c.pressure;
  }
}

TEST_F(CrayonNewTest, SoftnessCapsTheStrength) {
  Load();
  const struct {
    float softness;
    uint32_t cap;
  } cases[] = {{0.0f, 230}, {1.0f, 255}, {0.4f, 240}};
  for (const auto& c : cases) {
    crayon.SetProperty(CCrayonNew::kSoftnessId, c.softness);
    crayon.Prepare(1.0f, kSegmentBody, 0, 255);
    CPaintCell cell = PaintCellOf(0, 0, 0);
    crayon.ComputeDab(&cell, 255, kMiddle, kWideNib, 256);
    EXPECT_EQ(cell.colour >> 24, c.cap) << c.softness;
  }
  // Softness 1 at pressure 0 has no edge to colour up to: nothing.
  crayon.SetProperty(CCrayonNew::kSoftnessId, 1.0f);
  crayon.Prepare(0.0f, kSegmentBody, 90, 90);
  CPaintCell cell = PaintCellOf(0, 0, 0);
  crayon.ComputeDab(&cell, 255, kMiddle, kWideNib, 256);
  EXPECT_EQ(cell.colour, 0u);
}

TEST_F(CrayonNewTest, TheSettingsBlockIsTheSoftnessClamped) {
  const struct {
    float written;
    float read;
  } cases[] = {{0.25f, 0.25f}, {3.0f, 1.0f}, {-1.0f, 0.0f}};
  for (const auto& c : cases) {
    tCMemFile file;
    ASSERT_EQ(file.WriteFloat(c.written), 0);
    EXPECT_EQ(file.GetLength(), 4);
    file.SeekToStart();
    CCrayonForTest other;
    ASSERT_EQ(other.ReadSettings(&file, 4), 0);
    EXPECT_EQ(other.GetProperty(CCrayonNew::kSoftnessId), c.read);
  }
  // A block that ends early is a stream failure; the softness stays.
  tCMemFile shortBlock;
  ASSERT_EQ(shortBlock.Write("\x01\x02", 2), 0);
  shortBlock.SeekToStart();
  crayon.SetProperty(CCrayonNew::kSoftnessId, 0.7f);
  EXPECT_EQ(crayon.ReadSettings(&shortBlock, 2), 16);
  EXPECT_EQ(crayon.GetProperty(CCrayonNew::kSoftnessId), 0.7f);
}

}  // namespace
