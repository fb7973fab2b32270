/*
 * Tests the paint roller step by step, without drawing a stroke: nib profile and width, what a dab
 * lays or scrapes, the reserve its samples carry, and the settings block. A subclass opens the
 * protected state, so a test sets a pose or samples by hand, calls ComputeDab, BuildNibProfile or
 * PickUpPaint directly, and reads the cell or sample that was changed. Properties are set before
 * BuildNibProfile, which fills the new head's samples from them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/base/MemFile.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/PaintRoller.h"
#include "tools/base/ToolProperty.h"

namespace {

class CRollerForTest : public CPaintRoller {
 public:
  // Bands every piece tall enough, however small, for the bands tests.
  using CPaintRoller::leastBandedPieceCells;
  CRollerForTest() {
    BuildStrokeFalloffTable();
    SettingsChanged();
  }
  SStrokeInputState& Head(bool newer) { return newer ? NewHd : OldHd; }
  float ProfileA(int i) const { return nibProfile[i].first; }
  float ProfileB(int i) const { return nibProfile[i].second; }
  void SetSegmentKind(int kind) { segmentKind = kind; }
  // Both heads at the pressure, over one grain range, every sample with
  // the colour and depth.
  void Pose(float pressure, int grainMin, int grainMax, PixelARGB colour, uint32_t depth) {
    // Both heads get the same values, so a result does not depend on which head a value is taken
    // from. A depth below 65536 leaves the upper half of depthLoad at zero.
    for (SStrokeInputState* head : {&OldHd, &NewHd}) {
      head->point.pressure = pressure;
      head->grainMin = grainMin;
      head->grainMax = grainMax;
      for (SPaintSample& sample : head->paint) {
        sample.colour = colour;
        sample.depthLoad = depth;
        sample.value6 = 250;
        sample.value7 = 0;
      }
    }
    segmentKind = kSegmentBody;
  }
};

constexpr PixelARGB kBlue = 0xFF2040E0u;
constexpr PixelARGB kRed = 0xFFE02020u;

class PaintRollerTest : public ::testing::Test {
 protected:
  platform::headless::HeadlessPlatform headless;
  // Stands before the roller because its constructor registers it as the paint source: the colour
  // is there when the roller's constructor runs, and stays until the roller is gone.
  CColourSource colour{kBlue};
  CRollerForTest roller;
  CCellCanvas canvas{300, 300};
  SPaintBed bed{300, 300};
};

TEST_F(PaintRollerTest, TheProfilesAreFlatButForTheFirstFiveAndLastFourSamples) {
  const float flatA = roller.ProfileA(60), flatB = roller.ProfileB(60);
  EXPECT_FLOAT_EQ(roller.ProfileA(0), 0.0f);
  EXPECT_FLOAT_EQ(roller.ProfileB(0), 1.0f);
  for (int i = 0; i < 120; ++i) {
    // Samples 0 to 4 and 116 to 119 are the edge, 5 to 115 the flat part. The comparison works
    // both ways: an edge sample equal to sample 60 fails just as a flat one that strays does.
    const bool edge = i < 5 || i > 115;
    EXPECT_EQ(roller.ProfileA(i) == flatA, !edge) << i;
    EXPECT_EQ(roller.ProfileB(i) == flatB, !edge) << i;
  }
  EXPECT_LT(roller.ProfileA(4), flatA);
  EXPECT_LT(roller.ProfileA(116), flatA);
  EXPECT_FLOAT_EQ(roller.GetNoiseFrequency(), 0.5f * 710.0f + 2840.0f);
}

TEST_F(PaintRollerTest, TheNibWidthIgnoresPressure) {
  for (const float size : {0.01f, 0.5f, 2.0f}) {
    roller.SetSize(size);
    for (const float pressure : {0.0f, 0.3f, 1.0f, 1.224f}) {
      // The width is linear in the size and goes on past size 1: 0.5 gives 201.5 and 2.0 gives
      // 797, at a pressure above 1 too.
      EXPECT_FLOAT_EQ(roller.GetNibSize(pressure), 3.0f + 397.0f * size) << size << " " << pressure;
    }
  }
}

// A wet cell of thick paint under a full nib, the grain's valley under it
// so that no colour is deposited and the scraping shows on its own.
TEST_F(PaintRollerTest, PressingFlattensPaintAndScrapesWhereACellReachesNothing) {
  const struct {
    float pressure;
    uint16_t depth;
    bool flattened;
  } cases[] = {{0.0f, 9000, false}, {1.0f, 9000, true}, {1.0f, 40, true}};
  for (const auto& c : cases) {
    roller.Pose(c.pressure, 0, 100, 0xFF000000u | (kBlue & 0xFFFFFFu), 100);
    CPaintCell cell{kRed, c.depth, 0, 200};
    cell.SetShine(200);
    cell.SetWet(1);
    const float at[2] = {0.5f, 0.5f};
    ASSERT_EQ(roller.ComputeDab(&cell, 0, at, 60.0f, 256), 0);
    SCOPED_TRACE(testing::Message() << c.pressure << " " << c.depth);
    // Holds without pressure too: the dab thins the cell but leaves some depth. In the case of 40,
    // a subtraction running below zero would wrap to a large 16-bit value and fail here.
    EXPECT_LT(cell.depth, c.depth);
    EXPECT_EQ(cell.depth == 0, c.flattened);
    if (c.flattened) {
      EXPECT_LT(cell.colour >> 24, 255u);
      EXPECT_LT(cell.GetShine(), 200u);
      EXPECT_LT(cell.metallic, 200u);
      EXPECT_EQ(cell.GetWet(), 0u);  // a full press lays no coat
    } else {
      EXPECT_EQ(cell.colour >> 24, 255u);  // nothing scraped, the coat laid over
    }
  }
}

TEST_F(PaintRollerTest, MorePressureLaysAThinnerCoat) {
  uint16_t laid[2];
  for (const int i : {0, 1}) {
    roller.Pose(i == 0 ? 0.0f : 0.9f, 0, 0, kBlue, 3000);
    CPaintCell cell{};
    const float at[2] = {0.5f, 0.5f};
    roller.ComputeDab(&cell, 0, at, 60.0f, 256);
    laid[i] = cell.depth;
  }
  EXPECT_GT(laid[0], 0);
  EXPECT_LT(laid[1], laid[0]);
}

TEST_F(PaintRollerTest, TheReserveFollowsLoadingAndSize) {
  // The loading counts by its square and the size stops counting at 1. Loading 0.5 at size 1 gives
  // 9550 × 0.3 = 2865, times 0.25 = 716.25, cut to 716; size 4 gives the same.
  const struct {
    float loading;
    float size;
    uint32_t reserve;
  } cases[] = {
      {0.0f, 0.5f, 0},   {1.0f, 0.01f, 9483},  // 9550 - 9550 × 0.7 × 0.01
      {0.5f, 1.0f, 716},                       // 30 % of 9550, by 0.25
      {0.5f, 4.0f, 716}, {1.0f, 1.0f, 2865},
  };
  for (const auto& c : cases) {
    roller.SetProperty(CPaintRoller::kLoadingId, c.loading);
    roller.SetSize(c.size);
    roller.BuildNibProfile();
    for (int i = 0; i < 120; ++i) {
      const SPaintSample& sample = roller.Head(true).paint[i];
      ASSERT_EQ(sample.GetLoad16(), c.reserve) << c.loading << " " << c.size << " " << i;
      ASSERT_LE(sample.GetDepth(), 3u);
      ASSERT_EQ(sample.value6, 250u);
    }
  }
}

TEST_F(PaintRollerTest, WithoutLoadingTheNibStillTakesUpWetColour) {
  roller.SetProperty(CPaintRoller::kLoadingId, 0.0f);
  for (SPaintSample& sample : roller.Head(true).paint) sample = SPaintSample{};
  roller.BuildNibProfile();
  SPaintSample& sample = roller.Head(true).paint[60];
  EXPECT_EQ(sample.GetLoad16(), 0u);
  // Copied because PickUpPaint writes into the same sample, and the colours before and after are
  // compared below.
  const PixelARGB loaded = sample.colour;
  EXPECT_GT(loaded >> 24, 0u);  // a faint coat of the paint colour
  EXPECT_LT(loaded >> 24, 80u);

  roller.Head(true).point.pressure = 0.5f;
  CPaintCell wet{kRed, 2000, 0, 0};
  wet.SetWet(1);
  roller.PickUpPaint(&wet, &sample, 60);
  EXPECT_GT((sample.colour >> 16) & 0xFFu, (loaded >> 16) & 0xFFu);  // redder
  EXPECT_GT(sample.GetLoad16(), 0u);                                 // the wet paint is carried on
}

TEST_F(PaintRollerTest, ADeepWetCellFillsTheReserveWithoutWrapping) {
  roller.Head(true).point.pressure = 0.5f;
  // The reserve starts at 500, held in the upper sixteen bits. Adding the cell's 65535 would make
  // 66035, which wraps to 499 in sixteen bits; the full 0xFFFF shows that the sum is capped.
  SPaintSample sample{kBlue, 500u << 16, 250, 0};
  CPaintCell deep{kRed, 0xFFFF, 0, 0};
  deep.SetWet(1);
  roller.PickUpPaint(&deep, &sample, 60);
  EXPECT_EQ(sample.GetLoad16(), 0xFFFFu);
  // Off the canvas the sample lays from its reserve.
  const uint32_t before = sample.GetLoad16();
  roller.PickUpPaint(nullptr, &sample, 60);
  EXPECT_LT(sample.GetLoad16(), before);
  EXPECT_GT(sample.GetDepth(), 0u);
}

TEST_F(PaintRollerTest, TheWeightIsAQuarterAfterConstructionAndAfterAReset) {
  EXPECT_EQ(roller.GetProperty(CToolProperty::kMousePressureId), 0.25f);
  roller.SetProperty(CToolProperty::kMousePressureId, 0.8f);
  roller.SetProperty(CPaintRoller::kThinnersId, 0.1f);
  roller.SetProperty(CPaintRoller::kAutoCleanId, 0.0f);
  roller.ResetToDefaults();
  EXPECT_EQ(roller.GetProperty(CToolProperty::kMousePressureId), 0.25f);
  EXPECT_EQ(roller.GetProperty(CPaintRoller::kThinnersId), 0.5f);
  EXPECT_EQ(roller.GetProperty(CPaintRoller::kLoadingId), 0.5f);
  EXPECT_EQ(roller.GetProperty(CPaintRoller::kAutoCleanId), 1.0f);
}

TEST_F(PaintRollerTest, TheBlockHoldsTwoFloatsAndALongerOneIsSkippedAfterThem) {
  roller.SetProperty(CPaintRoller::kThinnersId, 0.75f);
  roller.SetProperty(CPaintRoller::kLoadingId, 0.125f);
  tCMemFile block;
  ASSERT_EQ(roller.WriteSettings(&block), 0);
  EXPECT_EQ(block.GetLength(), 8);

  // The record with its tool block grown by eight bytes the roller does
  // not know.
  tCMemFile record;
  ASSERT_EQ(roller.WriteSettingsRecord(&record), 0);
  std::vector<unsigned char> bytes(record.GetData(), record.GetData() + record.GetLength());
  // The record ends with a four-byte block length and the eight-byte block, so the length starts
  // twelve bytes from the end. It is raised to 16 to match the eight bytes appended. The reader
  // must take its two floats and still move past the rest, or its position would not reach the
  // end.
  const size_t lengthAt = bytes.size() - 12;
  const int32_t longer = 16;
  std::memcpy(&bytes[lengthAt], &longer, 4);
  for (int i = 0; i < 8; ++i) bytes.push_back(0xAB);
  tCMemFile grown;
  ASSERT_EQ(grown.Write(bytes.data(), static_cast<int>(bytes.size())), 0);
  grown.SetPosition(0);
  CRollerForTest other;
  ASSERT_EQ(other.ReadSettingsRecord(&grown), 0);
  EXPECT_EQ(other.GetProperty(CPaintRoller::kThinnersId), 0.75f);
  EXPECT_EQ(other.GetProperty(CPaintRoller::kLoadingId), 0.125f);
  EXPECT_EQ(grown.GetPosition(), grown.GetLength());

  // Values out of range are clamped as they are read; a cut block fails.
  tCMemFile wild;
  // The thinners come first in the block and the loading second, so -2 becomes 0 for the one and 7
  // becomes 1 for the other.
  wild.WriteFloat(-2.0f);
  wild.WriteFloat(7.0f);
  wild.SetPosition(0);
  ASSERT_EQ(other.ReadSettings(&wild, 8), 0);
  EXPECT_EQ(other.GetProperty(CPaintRoller::kThinnersId), 0.0f);
  EXPECT_EQ(other.GetProperty(CPaintRoller::kLoadingId), 1.0f);
  tCMemFile cut;
  // One float where the caller announces eight bytes.
  cut.WriteFloat(0.5f);
  cut.SetPosition(0);
  EXPECT_NE(other.ReadSettings(&cut, 8), 0);
}

}  // namespace
