#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "framework/base/MemFile.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/TubeNew.h"

namespace {

class CTubeForTest : public CTubeNew {
 public:
  CTubeForTest() {
    BuildStrokeFalloffTable();
    SettingsChanged();
  }
  float ProfileA(int i) const { return nibProfile[i].first; }
  float ProfileB(int i) const { return nibProfile[i].second; }
  void SetProfile(int i, float a, float b) { nibProfile[i] = {a, b}; }
  // Both heads at the pressure over one grain range, the piece of the kind.
  void Pose(int kind, float pressure, int grainMin = 0, int grainMax = 0) {
    for (SStrokeInputState* head : {&OldHd, &NewHd}) {
      head->point.pressure = pressure;
      head->grainMin = grainMin;
      head->grainMax = grainMax;
    }
    segmentKind = kind;
  }
  CPaintCell Dab(CPaintCell cell, float along, float across, int grain = 0,
                 float nibWidth = 40.0f) {
    const float at[2] = {along, across};
    EXPECT_EQ(ComputeDab(&cell, grain, at, nibWidth, 256), 0);
    return cell;
  }
};

constexpr PixelARGB kPaint = 0xFF3080C0u;

class TubeNewTest : public ::testing::Test {
 protected:
  platform::headless::HeadlessPlatform headless;
  CColourSource colour{kPaint};
  CTubeForTest tube;
};

TEST_F(TubeNewTest, TheTubeTableIsARaisedCosine) {
  EXPECT_FLOAT_EQ(tube.GetTubeTable(0), 0.0f);
  EXPECT_NEAR(tube.GetTubeTable(119), 0.0f, 1e-6f);
  EXPECT_NEAR(tube.GetTubeTable(59), 1.0f, 1e-3f);
  EXPECT_NEAR(tube.GetTubeTable(60), 1.0f, 1e-3f);
  for (int j = 0; j < 119; ++j)
    EXPECT_NEAR(tube.GetTubeTable(j), tube.GetTubeTable(119 - j), 1e-5f);
  // Profile B is a half circle across the nib.
  EXPECT_FLOAT_EQ(tube.ProfileB(0), 0.0f);
  EXPECT_FLOAT_EQ(tube.ProfileB(60), 1.0f);
}

TEST_F(TubeNewTest, TheEdgeRampFollowsTheWidestNib) {
  const struct {
    float size;
    int ramp;  // for the widest nib 4.71, 40 and 110 cells
  } cases[] = {{0.01f, 0}, {36.0f / 71.0f, 1}, {2.0f, 10}};
  for (const auto& c : cases) {
    tube.SetSize(c.size);
    for (int i = 0; i < 60; ++i) {
      const float expected = i < c.ramp ? static_cast<float>(i) / c.ramp : 1.0f;
      ASSERT_FLOAT_EQ(tube.ProfileA(i), expected) << c.size << " " << i;
      ASSERT_FLOAT_EQ(tube.ProfileA(119 - i), expected) << c.size << " " << i;
    }
  }
}

TEST_F(TubeNewTest, TheAmountFollowsTheSizeUpToOne) {
  const struct {
    float size;
    int amount;
  } cases[] = {{0.25f, 5000}, {0.5f, 10000}, {1.0f, 20000}, {6.0f, 20000}};
  for (const auto& c : cases) {
    tube.SetSize(c.size);
    EXPECT_EQ(tube.GetPaintAmount(), c.amount) << c.size;
  }
}

TEST_F(TubeNewTest, TheNibWidthKeepsAValueAboveFullPressure) {
  // The mouse table gives up to 1.224: the width is the one at 1.
  EXPECT_FLOAT_EQ(tube.GetNibSize(1.224f), tube.GetNibSize(1.0f));
  EXPECT_FLOAT_EQ(tube.GetNibSize(-0.5f), tube.GetNibSize(0.0f));
  EXPECT_FLOAT_EQ(tube.GetNibSize(0.0f), 4.0f + 71.0f * 20.0f * 0.5f / 50.0f);
}

TEST_F(TubeNewTest, ATapLaysARoundBlobOfFourTimesTheRibbon) {
  tube.Pose(kSegmentBody, 0.5f);
  const CPaintCell ribbon = tube.Dab(CPaintCell{}, 0.5f, 0.5f);
  tube.Pose(kSegmentDot, 0.5f);
  const CPaintCell blob = tube.Dab(CPaintCell{}, 0.5f, 0.5f);
  EXPECT_GT(blob.depth, 2 * ribbon.depth);
  EXPECT_EQ(blob.colour, kPaint);
  EXPECT_EQ(blob.GetWet(), 1u);
  EXPECT_EQ(blob.GetShine(), 252u);
  // Squeezed harder, more comes out around the middle.
  for (const float across : {0.7f, 0.8f}) {
    tube.Pose(kSegmentDot, 0.5f);
    const uint16_t gentle = tube.Dab(CPaintCell{}, 0.5f, across).depth;
    tube.Pose(kSegmentDot, 1.0f);
    EXPECT_GT(tube.Dab(CPaintCell{}, 0.5f, across).depth, gentle) << across;
  }
  // Far outside the noisy radius no depth and no colour.
  for (const float corner : {0.0f, 1.0f}) {
    const CPaintCell outside = tube.Dab(CPaintCell{}, corner, corner);
    EXPECT_EQ(outside.depth, 0);
    EXPECT_EQ(outside.colour, 0u);
  }
}

// Profile A is 1 on one half and a quarter on the other; a flipped nib
// reads it mirrored, while the noise follows the unflipped place: the
// flipped tube paints as an unflipped one with the mirrored profile.
TEST_F(TubeNewTest, AFlipMirrorsTheCrossSectionButNotTheNoise) {
  CTubeForTest mirrored;
  for (int i = 0; i < 120; ++i) {
    tube.SetProfile(i, i < 60 ? 1.0f : 0.25f, 1.0f);
    mirrored.SetProfile(i, i < 60 ? 0.25f : 1.0f, 1.0f);
  }
  tube.Pose(kSegmentBody, 0.5f);
  mirrored.Pose(kSegmentBody, 0.5f);
  tube.SetNibReversed(1);
  for (const float across : {0.2f, 0.3f}) {
    const CPaintCell flipped = tube.Dab(CPaintCell{}, 0.5f, across);
    const CPaintCell other = mirrored.Dab(CPaintCell{}, 0.5f, across);
    EXPECT_EQ(flipped.colour, other.colour) << across;
    EXPECT_EQ(flipped.depth, other.depth) << across;
    EXPECT_LT(flipped.colour >> 24, 255u) << across;  // the quarter side
  }
  tube.SetNibReversed(0);
  EXPECT_EQ(tube.Dab(CPaintCell{}, 0.5f, 0.2f).colour, kPaint);
}

TEST_F(TubeNewTest, AWetCellFirstLosesPartOfItsWetDepth) {
  tube.Pose(kSegmentBody, 0.5f);
  for (const float across : {0.1f, 0.3f, 0.5f}) {
    CPaintCell wet{kPaint, 3000, 0, 0};
    const CPaintCell dry = wet;
    wet.SetWet(1);
    EXPECT_LT(tube.Dab(wet, 0.5f, across).depth, tube.Dab(dry, 0.5f, across).depth) << across;
  }
}

TEST_F(TubeNewTest, DeepPaintIsNeverWrappedToAShallowDepth) {
  tube.SetSize(1.0f);
  for (const int wet : {0, 1}) {
    for (const float across : {0.02f, 0.05f}) {
      tube.Pose(kSegmentBody, 1.0f, 0, 255);
      CPaintCell deep{kPaint, 0xFFFF, 0, 0};
      deep.SetWet(static_cast<uint32_t>(wet));
      EXPECT_GT(tube.Dab(deep, 0.5f, across, 255).depth, 20000) << wet << " " << across;
    }
  }
}

// Around a tap's edge the paint thins out; where it is thin a cell on a
// grain valley takes less colour than one on a peak, and no cell ever takes
// more.
TEST_F(TubeNewTest, ThinPaintColoursTheGrainsPeaksBeforeItsValleys) {
  tube.Pose(kSegmentDot, 0.5f, 0, 200);
  int less = 0;
  for (int step = 0; step < 400; ++step) {
    const float angle = static_cast<float>(step) * 0.0157f;
    for (const float radius : {0.84f, 0.86f, 0.88f, 0.9f, 0.92f}) {
      const float along = 0.5f + radius / 2.0f * std::cos(angle);
      const float across = 0.5f + radius / 2.0f * std::sin(angle);
      const uint32_t valley = tube.Dab(CPaintCell{}, along, across, 0).colour >> 24;
      const uint32_t peak = tube.Dab(CPaintCell{}, along, across, 200).colour >> 24;
      ASSERT_LE(valley, peak) << along << " " << across;
      less += valley < peak;
    }
  }
  EXPECT_GT(less, 0);
}

TEST_F(TubeNewTest, ItsRecordHoldsNoSettingsOfItsOwn) {
  tCMemFile record;
  ASSERT_EQ(tube.WriteSettingsRecord(&record), 0);
  // The base block, then a tool block of no bytes.
  int32_t toolLength = -1;
  std::memcpy(&toolLength, record.GetData() + record.GetLength() - 4, 4);
  EXPECT_EQ(toolLength, 0);
  record.SetPosition(0);
  CTubeForTest other;
  EXPECT_EQ(other.ReadSettingsRecord(&record), 0);
  EXPECT_EQ(record.GetPosition(), record.GetLength());
}

}  // namespace
