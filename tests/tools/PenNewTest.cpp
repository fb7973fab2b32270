#include "tools/PenNew.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/base/Easing.h"
#include "framework/base/MemFile.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/base/ToolProperty.h"

namespace {

class CPenForTest : public CPenNew {
 public:
  // Bands every piece tall enough, however small, for the bands tests.
  using CPenNew::leastBandedPieceCells;
  CPenForTest() {
    BuildStrokeFalloffTable();
    SettingsChanged();
  }
  float ProfileA(int i) const { return nibProfile[i].first; }
  float ProfileB(int i) const { return nibProfile[i].second; }
  const SPaintSample& NibSample(int i) const { return NewHd.paint[i]; }
  // Both heads at one point with the nib full of ink and sized for the
  // pressure, a body piece, flat grain.
  void PlaceHeads(float pressure) {
    GetNibSize(pressure);
    BuildNibProfile();
    std::copy(std::begin(NewHd.paint), std::end(NewHd.paint), OldHd.paint);
    OldHd.point = NewHd.point = PenAt(50.0f, 50.0f, pressure);
    OldHd.grainMin = NewHd.grainMin = OldHd.grainMax = NewHd.grainMax = 128;
    segmentKind = kSegmentBody;
  }
};

constexpr PixelARGB kBlack = 0xFF000000u;

class PenNewTest : public ::testing::Test {
 protected:
  void Drag(CPenForTest& tool, SPaintBed& on, tCPointF a, tCPointF b, const SPenPose& pose = {}) {
    DragStroke(headless, tool, canvas, on.target, a, b, pose);
  }
  std::vector<int> ListedIds() {
    tCArray<CToolProperty*> list;
    EXPECT_EQ(pen.ListProperties(&list), 0);
    std::vector<int> ids;
    for (int i = 0; i < list.GetCount(); ++i) {
      ids.push_back(list[i]->id);
      delete list[i];
    }
    return ids;
  }
  // A cell of a 20 x 20 tile of its own, at the middle of a 60-cell-wide
  // nib, after one dab.
  CPaintCell DabInto(CPaintCell cell, float pressure) {
    pen.PlaceHeads(pressure);
    const float alongAcross[2] = {0.5f, 0.5f};
    pen.ComputeDab(&cell, 128, alongAcross, 60.0f, 256);
    return cell;
  }

  platform::headless::HeadlessPlatform headless;
  CColourSource colour{kBlack};
  CPenForTest pen;
  CCellCanvas canvas{200, 200};
  SPaintBed bed{200, 200};
};

TEST_F(PenNewTest, PropertiesAndTheSettingsRecord) {
  EXPECT_EQ(pen.GetToolId(), 4904);
  EXPECT_EQ(ListedIds(), (std::vector<int>{CToolProperty::kMousePressureId,
                                           CPenNew::kPressureWidthId, CPenNew::kWetnessId,
                                           CPenNew::kOpaqueInkId, CToolProperty::kActionId,
                                           CToolProperty::kSizeId}));
  EXPECT_EQ(pen.ListProperties(nullptr), 0);
  pen.SetProperty(CPenNew::kOpaqueInkId, 0.25f);
  EXPECT_EQ(pen.GetProperty(CPenNew::kOpaqueInkId), 1.0f);
  pen.SetProperty(CPenNew::kWetnessId, 1.5f);
  EXPECT_EQ(pen.GetProperty(CPenNew::kWetnessId), 1.0f) << "held in 0..1 as the record holds it";
  pen.SetProperty(CPenNew::kWetnessId, 0.7f);
  pen.SetProperty(CPenNew::kPressureWidthId, 0.2f);

  tCMemFile file;
  ASSERT_EQ(pen.WriteSettings(&file), 0);
  EXPECT_EQ(file.GetLength(), 12);
  CPenForTest other;
  file.SeekToStart();
  ASSERT_EQ(other.ReadSettings(&file, 12), 0);
  for (int id : {CPenNew::kPressureWidthId, CPenNew::kWetnessId, CPenNew::kOpaqueInkId})
    EXPECT_EQ(other.GetProperty(id), pen.GetProperty(id)) << id;

  // Two floats only: opaque ink keeps its value; out of range is clamped.
  tCMemFile shorter;
  shorter.WriteFloat(-0.3f);
  shorter.WriteFloat(1.4f);
  shorter.SeekToStart();
  ASSERT_EQ(other.ReadSettings(&shorter, 8), 0);
  EXPECT_EQ(other.GetProperty(CPenNew::kPressureWidthId), 0.0f);
  EXPECT_EQ(other.GetProperty(CPenNew::kWetnessId), 1.0f);
  EXPECT_EQ(other.GetProperty(CPenNew::kOpaqueInkId), 1.0f);

  tCMemFile cut;
  cut.WriteFloat(0.3f);
  cut.SeekToStart();
  EXPECT_NE(other.ReadSettings(&cut, 12), 0);

  pen.ResetToDefaults();
  EXPECT_EQ(pen.GetProperty(CPenNew::kPressureWidthId), 0.5f);
  EXPECT_EQ(pen.GetProperty(CPenNew::kWetnessId), 0.5f);
  EXPECT_EQ(pen.GetProperty(CPenNew::kOpaqueInkId), 0.0f);
}

TEST_F(PenNewTest, TheWidthFollowsThePressureAlongAQuarterCircle) {
  const struct {
    float size, pressureWidth, pressure, nib;
  } cases[] = {
      {0.01f, 0.5f, 0.0f, 2.5f},                  // r = 0.5, held at 2.5
      {0.5f, 0.5f, 1.0f, 25.5f},                  // a full press: the whole width
      {0.5f, 0.5f, 0.0f, 12.75f},                 // no press: half
      {0.5f, 0.0f, 0.0f, 25.5f},                  // the pressure plays no part
      {0.5f, 1.0f, 0.0f, 2.5f},                   // r = 0
      {0.5f, 0.5f, 0.6f, 25.5f * (1.0f - 0.4f)},  // sqrt(1 - 0.36) = 0.8
  };
  for (const auto& c : cases) {
    pen.SetProperty(CToolProperty::kSizeId, c.size);
    pen.SetProperty(CPenNew::kPressureWidthId, c.pressureWidth);
    EXPECT_NEAR(pen.GetNibSize(c.pressure), c.nib, 1e-4f) << c.size << " " << c.pressure;
  }
  EXPECT_EQ(pen.GetDabSpacing(16.0f), 3.0f);
  // On a painting replayed at twice the size the fixed part grows as well.
  pen.SetProperty(CToolProperty::kSizeId, 1.0f);
  pen.SetProperty(CPenNew::kPressureWidthId, 0.5f);
  const float once = pen.GetNibSize(1.0f);
  pen.SetProperty(CToolProperty::kSizeId, 2.0f);
  pen.SetNibMinimumScale(2.0f);
  EXPECT_NEAR(pen.GetNibSize(1.0f), 2.0f * once, 1e-4f);
}

TEST_F(PenNewTest, ProfilesCoverTheMiddleAndRefillTheEdges) {
  // Transparent ink: nothing at the edges, all in the middle; refilled
  // fully at the edges and by a twentieth in the middle.
  EXPECT_NEAR(pen.ProfileA(0), 0.0f, 1e-6f);
  EXPECT_NEAR(pen.ProfileB(0), 1.0f, 1e-6f);
  EXPECT_NEAR(pen.ProfileA(60), 1.0f, 1e-3f);
  EXPECT_NEAR(pen.ProfileB(60), 0.05f, 1e-3f);
  // Opaque ink's profile is narrowed to 0.97 of the nib: its middle stays
  // a little below full.
  pen.SetProperty(CPenNew::kOpaqueInkId, 1.0f);
  EXPECT_NEAR(pen.ProfileA(60), BiasCurve(0.9409f - 0.97f * 0.97f / (59.5f * 59.5f) / 4.0f, 0.7f),
              1e-3f);
  EXPECT_LT(pen.ProfileA(60), 1.0f);
  for (const float opaque : {0.0f, 1.0f}) {
    pen.SetProperty(CPenNew::kOpaqueInkId, opaque);
    EXPECT_LT(pen.ProfileA(30), pen.ProfileA(60));
    EXPECT_GT(pen.ProfileB(30), pen.ProfileB(60));
    EXPECT_FLOAT_EQ(pen.ProfileA(119), pen.ProfileA(0)) << "symmetric";
  }
  // More wetness fills the coverage out.
  const float dry = pen.ProfileA(20);
  pen.SetProperty(CPenNew::kWetnessId, 1.0f);
  EXPECT_GT(pen.ProfileA(20), dry);
}

TEST_F(PenNewTest, LightColoursLayAsTranslucentMidTonesWhiteNotAtAll) {
  const struct {
    PixelARGB paint;
    float opaque;
    PixelARGB ink;
  } cases[] = {
      {0xFF204080u, 0.0f, 0xFF204080u},  // dark: as it is
      {0xFFFFFFFFu, 0.0f, 0x00808080u},  // white: nothing
      {0xFFC0C0C0u, 0.0f, 0x00808080u},  // light grey: grey 128, mostly clear
      {0xFFFFFFFFu, 1.0f, 0xFFFFFFFFu},  // opaque ink keeps the colour
  };
  for (const auto& c : cases) {
    colour.colour = c.paint;
    pen.SetProperty(CPenNew::kOpaqueInkId, c.opaque);
    pen.BuildNibProfile();
    EXPECT_EQ(pen.GetInkColour() & 0xFFFFFFu, c.ink & 0xFFFFFFu) << std::hex << c.paint;
    if ((c.ink >> 24) == 0xFF) {
      EXPECT_EQ(pen.GetInkColour() >> 24, 0xFFu);
    } else {
      EXPECT_LT(pen.GetInkColour() >> 24, 0x80u) << std::hex << c.paint;
    }
    for (int i : {0, 119}) EXPECT_EQ(pen.NibSample(i).colour, pen.GetInkColour());
  }
  colour.colour = 0xFFFFFFFFu;
  pen.SetProperty(CPenNew::kOpaqueInkId, 0.0f);
  Drag(pen, bed, {30, 100}, {170, 100});
  EXPECT_EQ(SumCells(bed, [](const CPaintCell& c) { return c.colour >> 24; }), 0)
      << "white transparent ink lays nothing";
}

TEST_F(PenNewTest, ADragLaysDarkInkAlongTheLineWithinItsWidth) {
  pen.SetProperty(CToolProperty::kSizeId, 0.2f);  // 10.5 cells at a full press
  Drag(pen, bed, {30, 100}, {170, 100}, {1.0f, 1.0f, 0.0f});
  const CPaintCell middle = bed.Cell(100, 100);
  EXPECT_GT(middle.colour >> 24, 150u);
  EXPECT_LT(middle.colour & 0xFFu, 0x40u);
  EXPECT_EQ(bed.Cell(100, 110).colour >> 24, 0u);
  EXPECT_EQ(bed.Cell(100, 90).colour >> 24, 0u);
  EXPECT_EQ(bed.Cell(10, 100).colour >> 24, 0u);
  EXPECT_TRUE(canvas.IsDirty(100, 100));
}

TEST_F(PenNewTest, WetInkThinsPaintWithoutBodyAndPressurePressesDepth) {
  pen.SetProperty(CPenNew::kWetnessId, 1.0f);
  colour.colour = 0xFFFFFFFFu;  // laying nothing shows the thinning alone
  CPaintCell stain{};
  stain.colour = 0xFF0000FFu;
  const CPaintCell thinned = DabInto(stain, 1.0f);
  EXPECT_EQ(thinned.colour, 0xB90000FFu) << "alpha by (256 - 70) / 256";

  colour.colour = kBlack;
  pen.SetProperty(CPenNew::kWetnessId, 0.5f);
  CPaintCell thick{};
  thick.colour = 0xFF00FF00u;
  thick.depth = 1000;
  EXPECT_LT(DabInto(thick, 1.0f).depth, 1000 * 3 / 4);
  EXPECT_EQ(DabInto(thick, 0.1f).depth, 1000) << "light pressure presses nothing";
}

TEST_F(PenNewTest, OpaqueInkCoversFullyAndWhiteLightensThePaintUnder) {
  pen.SetProperty(CPenNew::kOpaqueInkId, 1.0f);
  pen.SetProperty(CPenNew::kWetnessId, 0.0f);
  CPaintCell red{};
  red.colour = 0xFFFF0000u;
  colour.colour = kBlack;
  const CPaintCell covered = DabInto(red, 1.0f);
  EXPECT_EQ(covered.colour & 0xFFFFFFu, 0u) << std::hex << covered.colour;
  colour.colour = 0xFFFFFFFFu;
  const CPaintCell lighter = DabInto(red, 1.0f);
  EXPECT_EQ((lighter.colour >> 16) & 0xFFu, 0xFFu);
  EXPECT_GT(lighter.colour & 0xFFu, 0x40u) << std::hex << lighter.colour;
}

TEST_F(PenNewTest, TheNibPicksUpWetPaintItCrosses) {
  CPaintCell red{};
  red.colour = 0xFFFF0000u;
  red.depth = 400;
  red.SetWet(1);
  for (int y = 90; y <= 110; ++y) {
    for (int x = 60; x <= 80; ++x) bed.SetCell(x, y, red);
  }
  pen.SetProperty(CToolProperty::kSizeId, 0.2f);
  pen.SetProperty(CPenNew::kWetnessId, 1.0f);
  Drag(pen, bed, {30, 100}, {100, 100}, {1.0f, 1.0f, 0.0f});
  // Past the red the ink carries some of it.
  EXPECT_GT((pen.NibSample(60).colour >> 16) & 0xFFu, 0u);
  EXPECT_GT((bed.Cell(84, 100).colour >> 16) & 0xFFu, 0u);
  EXPECT_EQ((bed.Cell(50, 100).colour >> 16) & 0xFFu, 0u);
}

// The ink's sums are integers: a wetness far outside the dial's range,
// which a script may set, draws as the nearer end does.
TEST_F(PenNewTest, AWetnessOutsideTheDialDrawsAsItsNearerEnd) {
  CPaintCell red{};
  red.colour = 0xFFFF0000u;
  red.depth = 400;
  red.SetWet(1);
  const auto drawn = [&](float wetness) {
    SPaintBed painted{200, 200};
    for (int y = 90; y <= 110; ++y)
      for (int x = 60; x <= 80; ++x) painted.SetCell(x, y, red);
    pen.SetProperty(CPenNew::kWetnessId, wetness);
    Drag(pen, painted, {30, 100}, {100, 100}, {1.0f, 1.0f, 0.0f});
    std::vector<uint32_t> colours;
    for (int x = 20; x <= 110; ++x) colours.push_back(painted.Cell(x, 100).colour);
    return colours;
  };
  pen.SetProperty(CToolProperty::kSizeId, 0.2f);
  for (const int opaque : {0, 1}) {
    SCOPED_TRACE(opaque);
    pen.SetProperty(CPenNew::kOpaqueInkId, static_cast<float>(opaque));
    EXPECT_EQ(drawn(-1e10f), drawn(0.0f));
    EXPECT_EQ(drawn(1e10f), drawn(1.0f));
  }
}

TEST_F(PenNewTest, BandsGiveTheSameCellsAsOneThread) {
  std::vector<uint64_t> results[2];
  for (int mt = 0; mt < 2; ++mt) {
    CJobSettings jobs(mt, 4);
    SPaintBed on(200, 200);
    on.Checkerboard(200);
    CPenForTest tool;
    tool.leastBandedPieceCells = 0;
    tool.SetProperty(CToolProperty::kSizeId, 1.0f);
    DragStroke(headless, tool, canvas, on.target, {20, 20}, {180, 170});
    results[mt] = on.Snapshot();
  }
  EXPECT_EQ(results[0], results[1]);
}

}  // namespace
