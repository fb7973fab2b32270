/*
 * Drives the pencil tool with headless strokes and holds the cells, coverage, messages and
 * settings that result to worked numbers. The fixture gives each test its own tool, canvas and 200
 * x 200 bed. Tests that compare two whole strokes build a bed and a tool for each, so that only
 * the compared condition differs. A stroke's dabs reach ComputeDabRun as runs of cells, and two
 * subclasses override it, one to paint cell by cell and one to compare two forms of the same run.
 */
#include "tools/PencilNew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "framework/base/MemFile.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/base/DabRun.h"
#include "tools/base/ToolProperty.h"

namespace {

class CPencilForTest : public CPencilNew {
 public:
  // Bands every piece tall enough, however small, for the bands tests.
  using CPencilNew::leastBandedPieceCells;
  CPencilForTest() {
    // The table and the settings are prepared here so that a tool can draw, or have its profile
    // read, straight after construction.
    BuildStrokeFalloffTable();
    SettingsChanged();
  }
  // Records the code and payload in place of passing them on, and drops the target. The line mode
  // test counts these records to see that a change is announced once.
  int SendToBackdrop(uint32_t code, tCCmdTarget*, int64_t payload) override {
    messages.push_back({code, payload});
    return 0;
  }
  float Profile(int i) const { return nibProfile[i].first; }
  // Puts both ends of the current segment on one point, so that a direct StampDab call has a known
  // place without a StrokePoint before it.
  void PlaceHeads(float x, float y, float pressure) {
    OldHd.point = NewHd.point = PenAt(x, y, pressure);
  }
  std::vector<std::pair<uint32_t, int64_t>> messages;
};

class PencilNewTest : public ::testing::Test {
 protected:
  void Drag(tCPointF a, tCPointF b, const SPenPose& pose = {}) {
    DragStroke(headless, pencil, canvas, bed.target, a, b, pose);
  }
  // ListProperties hands over properties that the caller must delete, so each one is freed as soon
  // as its id is read.
  std::vector<int> ListedIds() {
    tCArray<CToolProperty*> list;
    EXPECT_EQ(pencil.ListProperties(&list), 0);
    std::vector<int> ids;
    for (int i = 0; i < list.GetCount(); ++i) {
      ids.push_back(list[i]->id);
      delete list[i];
    }
    return ids;
  }

  platform::headless::HeadlessPlatform headless;
  CPencilForTest pencil;
  CCellCanvas canvas{200, 200};
  SPaintBed bed{200, 200};
};

TEST_F(PencilNewTest, PropertiesFollowTheLineModeWhichSendsTheListChangeOnce) {
  const int weight = CToolProperty::kMousePressureId, reset = CToolProperty::kActionId,
            size = CToolProperty::kSizeId;
  // The order matters as well as the ids: index 2 holds the side shading here and the smoothing
  // once line mode is on.
  EXPECT_EQ(ListedIds(), (std::vector<int>{weight, CPencilNew::kDensityId,
                                           CPencilNew::kSideShadingId, CPencilNew::kLineModeId,
                                           reset, size}));
  // A null list is allowed and still reports success.
  EXPECT_EQ(pencil.ListProperties(nullptr), 0);
  // The mode is a switch stored as 0 or 1 and turned at one half: 0.49 leaves it off and sends
  // nothing, 0.5 turns it on.
  pencil.SetProperty(CPencilNew::kLineModeId, 0.49f);
  EXPECT_EQ(pencil.GetProperty(CPencilNew::kLineModeId), 0.0f);
  EXPECT_TRUE(pencil.messages.empty());
  pencil.SetProperty(CPencilNew::kLineModeId, 0.5f);
  // The mode is already on after 0.5, so this second set must not add a message.
  pencil.SetProperty(CPencilNew::kLineModeId, 1.0f);
  EXPECT_EQ(pencil.GetProperty(CPencilNew::kLineModeId), 1.0f);
  ASSERT_EQ(pencil.messages.size(), 1u);
  EXPECT_EQ(pencil.messages[0].first, 0xFF001062u);
  EXPECT_EQ(pencil.messages[0].second, CPencilNew::kLineModeId);
  EXPECT_EQ(ListedIds()[2], CPencilNew::kSmoothingId);
  EXPECT_EQ(pencil.GetDabSpacing(5.0f), 1.0f);
}

TEST_F(PencilNewTest, NibSizeInBothModes) {
  pencil.SetProperty(CToolProperty::kSizeId, 0.01f);
  // The size enters as 0.1 although 0.01 was set, and half pressure adds 0.15: 2 + 0.6 + 0.15 =
  // 2.75.
  EXPECT_NEAR(pencil.GetNibSize(0.5f), 2.0f + 6.0f * 0.1f + 0.15f, 1e-5f);
  pencil.SetProperty(CPencilNew::kLineModeId, 1.0f);
  // In line mode the same small size gives a width of 3, without the pressure term.
  EXPECT_EQ(pencil.GetNibSize(0.5f), 3.0f);
  pencil.SetProperty(CPencilNew::kLineModeId, 0.0f);
  pencil.SetProperty(CToolProperty::kSizeId, 0.5f);
  pencil.SetProperty(CPencilNew::kSideShadingId, 0.75f);
  // Unshaded width at size 0.5 and full pressure: 3 + 2 + 0.3 = 5.3. Side shading of 0.75 triples
  // it to 15.9.
  const float c = 6.0f * 0.5f + 2.0f + 0.3f;
  EXPECT_NEAR(pencil.GetNibSize(1.0f), 3.0f * c, 1e-4f);
  // Checks the test's own factor and not the pencil: 1 + 0.75 x 2.6666667 = 3.
  EXPECT_NEAR(c * (1.0f + 0.75f * 2.6666667f), 3.0f * c, 1e-4f);
}

TEST_F(PencilNewTest, ProfileMovesItsApexWithTheSideShading) {
  const struct {
    float shading;
    int apex;
  } cases[] = {{0.0f, 60}, {0.375f, 36}, {0.75f, 12}};
  for (const auto& c : cases) {
    pencil.SetProperty(CPencilNew::kSideShadingId, c.shading);
    EXPECT_FLOAT_EQ(pencil.Profile(c.apex), 1.0f) << c.shading;
    EXPECT_FLOAT_EQ(pencil.Profile(0), 0.2f) << c.shading;
    EXPECT_LT(pencil.Profile(c.apex + 1), 1.0f) << c.shading;
  }
  pencil.SetProperty(CPencilNew::kSideShadingId, 1.0f);
  // At full side shading the profile has no apex: entries far apart all hold 0.2 + 0.56 = 0.76.
  for (int i : {12, 60, 107}) EXPECT_NEAR(pencil.Profile(i), 0.2f + 0.8f * 0.7f, 1e-5f) << i;
}

TEST_F(PencilNewTest, SettingsRecordRoundTripsAndShortRecordsKeepTheRest) {
  pencil.SetProperty(CPencilNew::kSideShadingId, 0.4f);
  pencil.SetProperty(CPencilNew::kDensityId, 0.7f);
  pencil.SetProperty(CPencilNew::kLineModeId, 1.0f);
  pencil.SetProperty(CPencilNew::kSmoothingId, 0.6f);
  tCMemFile file;
  ASSERT_EQ(pencil.WriteSettings(&file), 0);
  // Four fields of four bytes, in this order: side shading, density, line mode as an integer,
  // smoothing. The hand-written records below rely on that order.
  EXPECT_EQ(file.GetLength(), 16);
  CPencilForTest other;
  // Writing leaves the position at the end of the file, so it must go back before the record can
  // be read.
  file.SeekToStart();
  ASSERT_EQ(other.ReadSettings(&file, 16), 0);
  for (int id : {CPencilNew::kSideShadingId, CPencilNew::kDensityId, CPencilNew::kLineModeId,
                 CPencilNew::kSmoothingId}) {
    EXPECT_EQ(other.GetProperty(id), pencil.GetProperty(id));
  }

  // Ends after the density; side shading out of range is clamped.
  tCMemFile shorter;
  shorter.WriteFloat(-2.0f);
  shorter.WriteFloat(3.0f);
  shorter.SeekToStart();
  CPencilForTest kept;
  // Set to a value of its own, so that the check below can tell a field left alone from one reset
  // by the short read.
  kept.SetProperty(CPencilNew::kSmoothingId, 0.2f);
  // The length of 8 covers only the first two floats. The density of 3 is held to 1, while the
  // smoothing stays 0.2 and the line mode stays off.
  ASSERT_EQ(kept.ReadSettings(&shorter, 8), 0);
  EXPECT_EQ(kept.GetProperty(CPencilNew::kSideShadingId), 0.0f);
  EXPECT_EQ(kept.GetProperty(CPencilNew::kDensityId), 1.0f);
  EXPECT_EQ(kept.GetProperty(CPencilNew::kSmoothingId), 0.2f);
  EXPECT_EQ(kept.GetProperty(CPencilNew::kLineModeId), 0.0f);

  tCMemFile high;
  high.WriteFloat(0.0f);
  high.WriteFloat(0.5f);
  // An integer other than 0 or 1 still turns the line mode on and reads back as 1, and the
  // smoothing of 1.7 is held to 1.
  high.WriteLong(7);
  high.WriteFloat(1.7f);
  high.SeekToStart();
  ASSERT_EQ(kept.ReadSettings(&high, 16), 0);
  EXPECT_EQ(kept.GetProperty(CPencilNew::kLineModeId), 1.0f);
  EXPECT_EQ(kept.GetProperty(CPencilNew::kSmoothingId), 1.0f);

  // Values that are no number read as 0.
  tCMemFile notNumbers;
  for (int i = 0; i < 2; ++i) notNumbers.WriteFloat(std::nanf(""));
  notNumbers.WriteLong(0);
  // The sign bit is set on this one, so that both signs of NaN are covered. The smoothing was 1
  // and the density 0.5 after the record before, so reading 0 shows that they were really
  // replaced.
  notNumbers.WriteFloat(-std::nanf(""));
  notNumbers.SeekToStart();
  ASSERT_EQ(kept.ReadSettings(&notNumbers, 16), 0);
  for (int id : {CPencilNew::kSideShadingId, CPencilNew::kDensityId, CPencilNew::kSmoothingId})
    EXPECT_EQ(kept.GetProperty(id), 0.0f) << id;

  tCMemFile truncated;
  truncated.WriteFloat(0.3f);
  truncated.SeekToStart();
  // The caller claims 16 bytes but the file holds 4, which must come back as an error and not as a
  // short record.
  EXPECT_NE(kept.ReadSettings(&truncated, 16), 0);
}

// Samples one cell apart whose y is 0 at even places and 4 at odd ones. The mean is 2, which is
// what strong smoothing should approach.
std::vector<SPenSample> Zigzag(int n) {
  std::vector<SPenSample> samples(n);
  for (int i = 0; i < n; ++i) {
    samples[i].x = static_cast<float>(i);
    samples[i].y = (i & 1) ? 4.0f : 0.0f;
    samples[i].pressure = 0.5f;
  }
  return samples;
}

TEST(PencilSmoothingTest, PassesFollowTheSmoothing) {
  // Below 0.9 / 20 nothing moves.
  std::vector<SPenSample> p = Zigzag(40);
  CPencilNew::SmoothRecordedPoints(p.data(), 40, 0.044f);
  EXPECT_EQ(p[5].y, 4.0f);
  // One coarse pass at distance 1 with A = (log2(0.9) + 1) / 4.
  p = Zigzag(5);
  // 0.045 x 20 = 0.9 just reaches the first pass, where 0.044 x 20 = 0.88 did not.
  CPencilNew::SmoothRecordedPoints(p.data(), 5, 0.045f);
  const float A = (std::log2(0.9f) + 1.0f) / 4.0f;
  EXPECT_NEAR(A, 0.212f, 1e-3f);
  // Each sample keeps 1 - 2A of itself and takes A from either neighbour: 0.576 x 4 = 2.304.
  EXPECT_NEAR(p[1].y, (1.0f - 2.0f * A) * 4.0f, 1e-5f);
  // Both neighbours count with their y of 4 from before the pass, giving about 1.696. Smoothing in
  // place would use the 2.304 just computed for sample 1 and come out lower.
  EXPECT_NEAR(p[2].y, A * 8.0f, 1e-5f);
  EXPECT_NEAR(p[4].y, A * 4.0f, 1e-5f);  // the next of the last is the last
  // Full smoothing of 40 samples: the passes down to distance 1 flatten the
  // zigzag.
  p = Zigzag(40);
  CPencilNew::SmoothRecordedPoints(p.data(), 40, 1.0f);
  // Only samples well away from the ends are checked, because an end sample stands in for its own
  // missing neighbour.
  for (int i = 16; i < 24; ++i) EXPECT_NEAR(p[i].y, 2.0f, 1.0f) << i;
  // The weights add up to 1, so a pressure that is the same throughout must survive the passes.
  EXPECT_FLOAT_EQ(p[20].pressure, 0.5f);
  // Two samples are never smoothed.
  p = Zigzag(2);
  CPencilNew::SmoothRecordedPoints(p.data(), 2, 1.0f);
  EXPECT_EQ(p[1].y, 4.0f);
}

TEST_F(PencilNewTest, LineModeShowsWhileDrawnAndBecomesSmoothPaintAtPenUp) {
  pencil.SetProperty(CPencilNew::kLineModeId, 1.0f);
  const SPenPose pose{0.8f, 1.0f, 0.0f};
  ASSERT_EQ(pencil.StrokeStart(&canvas, bed.target, PoseAt(40, 50, pose)), 0);
  for (int i = 1; i <= 20; ++i) {
    headless.GetClock().AdvanceMilliseconds(8);
    // Odd samples lie 1.5 lower, giving a zigzag for the smoothing at pen-up to remove.
    SStrokePoint p = PoseAt(40.0f + 3.0f * i, 50.0f + ((i & 1) ? 1.5f : 0.0f), pose);
    ASSERT_EQ(pencil.StrokePoint(&canvas, bed.target, &p, 1), 0);
  }
  // Drawn live as coverage, not yet paint.
  EXPECT_TRUE(bed.cells.IsTransitUsed());
  EXPECT_GT(TransitAt(bed.cells, 60, 50), 30000);
  // An alpha of 0 shows that the coverage has not been turned into paint yet.
  EXPECT_EQ(bed.Cell(60, 50).colour >> 24, 0u);
  EXPECT_TRUE(canvas.undoAreas.empty());  // smoothing on: the replay saves

  const size_t rendersBefore = canvas.renders.size();
  ASSERT_EQ(pencil.StrokeEnd(&canvas, bed.target, PoseAt(100, 50, pose)), 0);
  EXPECT_FALSE(bed.cells.IsTransitUsed());
  // The live coverage must be gone once the paint is laid, or the line would show twice.
  EXPECT_EQ(TransitAt(bed.cells, 60, 50), 0);
  EXPECT_GT(bed.Cell(60, 50).colour >> 24, 100u);
  EXPECT_GT(canvas.renders.size(), rendersBefore);
  EXPECT_TRUE(canvas.IsSavedForUndo(60, 50));
  // The zigzag of the live samples is smoothed away: both rows are alike.
  const int upper = static_cast<int>(bed.Cell(70, 52).colour >> 24);
  const int lower = static_cast<int>(bed.Cell(71, 52).colour >> 24);
  EXPECT_NEAR(upper, lower, 40);
}

TEST_F(PencilNewTest, LineModeWithoutSmoothingSavesEveryDabAndAClickIsStampedAgain) {
  pencil.SetProperty(CPencilNew::kLineModeId, 1.0f);
  // 0.005 x 20 = 0.1 is far below the 0.9 that the first smoothing pass needs, so this counts as
  // no smoothing and undo areas are saved as the dabs are drawn.
  pencil.SetProperty(CPencilNew::kSmoothingId, 0.005f);
  Drag({30, 30}, {80, 30});
  EXPECT_GT(canvas.undoAreas.size(), 10u);
  EXPECT_GT(bed.Cell(50, 30).colour >> 24, 0u);

  // A click records two samples: not smoothed, still cleared and stamped.
  pencil.SetProperty(CPencilNew::kSmoothingId, 0.5f);
  // Forgets the areas saved by the drag, so that the undo check below can be met only by the
  // click.
  canvas.undoAreas.clear();
  ASSERT_EQ(pencil.StrokeStart(&canvas, bed.target, PenAt(150, 150, 0.8f)), 0);
  ASSERT_EQ(pencil.StrokeEnd(&canvas, bed.target, PenAt(150, 150, 0.8f)), 0);
  EXPECT_GT(bed.Cell(150, 150).colour >> 24, 0u);
  EXPECT_TRUE(canvas.IsSavedForUndo(150, 150));
}

TEST_F(PencilNewTest, ThinLineModeDabIsLighterNotThinner) {
  pencil.SetProperty(CPencilNew::kLineModeId, 1.0f);
  pencil.SetProperty(CPencilNew::kSmoothingId, 0.0f);
  pencil.SetProperty(CPencilNew::kDensityId, 1.0f);
  pencil.SetProperty(CToolProperty::kSizeId, 0.01f);
  // StampDab is called directly below, so the stroke has to be started first. The heads are then
  // set by hand to fix the dab's place.
  ASSERT_EQ(pencil.StrokeStart(&canvas, bed.target, PenAt(100, 100, 1.0f)), 0);
  pencil.PlaceHeads(100, 100, 1.0f);
  tCRect rect;
  EXPECT_EQ(pencil.StampDab(bed.target, &rect, 0, 1), 2);
  // Radius 1.5 around the point; the centre gets 65536 x 2.06 / 3.
  EXPECT_EQ(rect, (tCRect{98, 98, 102, 102}));
  // The size alone would give a width of 6 x 0.01 + 2 = 2.06. The dab stays 3 wide and its
  // coverage is scaled by 2.06 / 3 instead, to about 45001 of 65536.
  EXPECT_NEAR(TransitAt(bed.cells, 100, 100), 65536.0f * 2.06f / 3.0f, 2.0f);
  EXPECT_EQ(TransitAt(bed.cells, 102, 100), 0);
  // Outside the canvas nothing is painted and the rectangle is empty.
  pencil.PlaceHeads(-50, -50, 1.0f);
  pencil.StampDab(bed.target, &rect, 0, 1);
  // Clipping may leave the sides crossed and not just equal, so either direction without extent
  // counts as empty.
  EXPECT_TRUE(rect.right <= rect.left || rect.bottom <= rect.top);
}

TEST_F(PencilNewTest, GraphiteSitsOnTheGrainsPeaksMoreThanInItsHollows) {
  // Stripes of paper grain four cells wide, high and low.
  for (int y = 0; y < bed.grainNav.GetHeight(); ++y) {
    for (int x = 0; x < bed.grainNav.GetWidth(); ++x) bed.grainNav.GetRow(y)[x] = x < 4 ? 255 : 0;
  }
  bed.target.grainStrength = 256;
  pencil.SetProperty(CToolProperty::kSizeId, 2.0f);
  Drag({20, 40}, {180, 40}, {0.6f, 1.0f, 0.0f});
  long long peaks = 0, hollows = 0;
  for (int y = 35; y <= 45; ++y) {
    // The 120 columns hold 15 whole periods of eight, so peaks and hollows get 60 columns each.
    // The stroke's two ends are left out.
    for (int x = 40; x < 160; ++x) {
      const long long a = bed.Cell(x, y).colour >> 24;
      ((x & 7) < 4 ? peaks : hollows) += a;
    }
  }
  EXPECT_GT(peaks, 0);
  EXPECT_GT(peaks, hollows);
}

TEST_F(PencilNewTest, ATiltedPenTurnsTheNibOnlyAboveALittleSideShading) {
  const struct {
    float shading;
    SPenPose pose;
    bool turned;
  } cases[] = {
      {0.75f, {0.8f, 0.5f, 0.25f}, true},
      {0.1f, {0.8f, 0.5f, 0.25f}, false},
      {0.75f, {0.8f, 1.0f, 0.0f}, false},  // the mouse
  };
  // Each case draws the same stroke twice, with the pose's second value as given and then as 1.
  // The beds share the same flat grain, so they may differ only if the nib was turned.
  for (const auto& c : cases) {
    SPaintBed tilted(200, 200), upright(200, 200);
    tilted.FillGrain(128, 0);
    upright.FillGrain(128, 0);
    CPencilForTest a, b;
    a.SetProperty(CPencilNew::kSideShadingId, c.shading);
    b.SetProperty(CPencilNew::kSideShadingId, c.shading);
    DragStroke(headless, a, canvas, tilted.target, {30, 100}, {170, 100}, c.pose);
    DragStroke(headless, b, canvas, upright.target, {30, 100}, {170, 100},
               {c.pose.pressure, 1.0f, c.pose.rotation});
    EXPECT_EQ(tilted.Snapshot() != upright.Snapshot(), c.turned) << c.shading;
  }
}

TEST_F(PencilNewTest, PaintDepthIsFlattenedButNeverBelowZero) {
  CPaintCell thick{};
  thick.colour = 0xFF00FF00u;
  thick.depth = 3;
  bed.SetCell(100, 60, thick);
  Drag({60, 60}, {140, 60});
  EXPECT_EQ(bed.Cell(100, 60).depth, 0);
  // A cell that starts at depth 0 must stay there: the depth is unsigned, and subtracting from 0
  // would wrap to a very deep value.
  EXPECT_EQ(bed.Cell(90, 60).depth, 0);
}

// The pencil that paints a run of cells one ComputeDab call at a time.
class CCellByCellPencil : public CPencilForTest {
 public:
  // The qualified call goes to the base class's run and so bypasses the pencil's own.
  void ComputeDabRun(const SDabRun& run) override { CToolBase::ComputeDabRun(run); }
};

TEST_F(PencilNewTest, ARunOfCellsGivesTheCellsOfOneCallPerCell) {
  const struct {
    float size, shading, density;
    tCPointF from, to;
    SPenPose pose;
  } cases[] = {
      {6.0f, 0.5f, 0.5f, {20, 20}, {180, 170}, {0.8f, 1.0f, 0.0f}},
      {0.05f, 0.0f, 1.0f, {30, 100}, {170, 110}, {0.3f, 1.0f, 0.0f}},  // the small nib's factor
      {3.0f, 0.75f, 0.0f, {100, 100}, {100, 100}, {1.0f, 0.5f, 0.25f}},  // a click's round dab
  };
  for (const auto& c : cases) {
    std::vector<uint64_t> results[2];
    for (int form = 0; form < 2; ++form) {
      SPaintBed on(200, 200);
      on.Checkerboard(200);
      // Half-transparent, deep paint over part of the checkerboard makes the strokes blend with
      // existing paint as well as cover bare cells.
      for (int y = 90; y < 120; ++y) {
        for (int x = 60; x < 140; ++x) on.SetCell(x, y, CPaintCell{0xC0406080u, 500, 1, 30});
      }
      CPencilForTest runs;
      CCellByCellPencil single;
      CPencilForTest& tool = form == 0 ? runs : single;
      tool.SetProperty(CToolProperty::kSizeId, c.size);
      tool.SetProperty(CPencilNew::kSideShadingId, c.shading);
      tool.SetProperty(CPencilNew::kDensityId, c.density);
      DragStroke(headless, tool, canvas, on.target, c.from, c.to, c.pose);
      results[form] = on.Snapshot();
    }
    EXPECT_EQ(results[0], results[1]) << c.size;
  }
}

TEST_F(PencilNewTest, BandsGiveTheSameCellsAsOneThread) {
  std::vector<uint64_t> results[2];
  for (int mt = 0; mt < 2; ++mt) {
    // Lives for the whole pass, so the stroke is drawn entirely under one setting, first without
    // threads and then with them.
    CJobSettings jobs(mt, 4);
    SPaintBed on(200, 200);
    on.Checkerboard(200);
    CPencilForTest tool;
    // Without this, pieces too small to be worth splitting would run on one thread in both passes
    // and the comparison would show nothing.
    tool.leastBandedPieceCells = 0;
    tool.SetProperty(CToolProperty::kSizeId, 6.0f);
    tool.SetProperty(CPencilNew::kSideShadingId, 0.5f);
    DragStroke(headless, tool, canvas, on.target, {20, 20}, {180, 170});
    results[mt] = on.Snapshot();
  }
  EXPECT_EQ(results[0], results[1]);
}

// The pencil that lays every run of a stroke in both forms, and once more
// a copy of it with odd inputs drawn from a fixed seed: cells with and
// without colour, deep and bare, nibs on both sides of the width where the
// profile turns from a point to an average, ramps, both nib directions and
// a flat grain range. It counts the cells on which the forms differ, and
// the cells just past the odd run that either form touched.
class CBothFormsPencil : public CPencilForTest {
 public:
  // Compare puts the cells back after each trial, so the real run is laid once at the end for the
  // stroke to go on as usual.
  void ComputeDabRun(const SDabRun& run) override {
    Compare(run);
    SDabRun odd = run;
    constexpr CPaintCell kPast{0x12345678u, 4321, 0x55, 0x66};
    // Eight spare cells, one full vector, follow even a run of the greatest length. They keep the
    // kPast pattern unless a form writes beyond its count.
    CPaintCell cells[SDabRun::kCapacity + 8];
    std::fill(std::begin(cells), std::end(cells), kPast);
    for (int i = 0; i < run.count; ++i) {
      cells[i] = CPaintCell{Pick(kColours), static_cast<uint16_t>(Pick(kDepths)),
                            static_cast<uint8_t>(random() & 255), static_cast<uint8_t>(random())};
      // Points the copy at the local cells, so the odd inputs never reach the bed.
      odd.cells[i] = &cells[i];
      odd.widths[i] = Pick(kWidths);
      // 257 values, so that both 0 and the full 256 occur.
      odd.coverage[i] = static_cast<int>(random() % 257);
      odd.grain[i] = static_cast<int>(random() % 600) - 300;
      for (float& place : odd.alongAcross[i]) place = Pick(kPlaces);
    }
    // The odd run changes the heads' grain range and the nib direction, which later runs of the
    // same stroke still read. They are put back before the real run is laid.
    const SStrokeInputState oldHead = OldHd, newHead = NewHd;
    const int reversed = nibReversed;
    nibReversed = static_cast<int>(random() & 1);
    // In about one run in four all four limits take the same value, so the grain range has no
    // width.
    if (random() % 4 == 0) OldHd.grainMin = OldHd.grainMax = NewHd.grainMin = NewHd.grainMax;
    Compare(odd);
    for (int i = run.count; i < run.count + 8; ++i) {
      if (std::memcmp(&cells[i], &kPast, sizeof(CPaintCell)) != 0) ++cellsPastTouched;
    }
    OldHd = oldHead;
    NewHd = newHead;
    nibReversed = reversed;
    LayDabRun(run, EDabRunForm::kAvx2);
  }

  int cellsCompared = 0;
  int cellsDiffering = 0;
  int cellsPastTouched = 0;

 private:
  static constexpr uint32_t kColours[] = {0x00000000u, 0xFF102030u, 0x80406080u, 0x01FFFFFFu,
                                          0xFE000000u};
  // Includes both ends of the 16-bit depth and the 1 beside zero, where lowering the depth could
  // go wrong.
  static constexpr uint32_t kDepths[] = {0, 1, 500, 65535};
  static constexpr float kWidths[] = {0.0f, 1.0f, 7.5f, 70.5f, 70.58823f, 70.6f, 71.0f, 300.0f};
  static constexpr float kPlaces[] = {0.0f, 1.0f, 0.5f, 0.001f, 0.999f, 0.3333f, 0.77f};

  template <class T, size_t N>
  T Pick(const T (&values)[N]) {
    return values[random() % N];
  }

  // Lays the run cell by cell, keeps the result, restores the cells, lays it again in eights and
  // compares whole cells byte by byte. The cells are left as they were found.
  void Compare(const SDabRun& run) {
    std::vector<CPaintCell> before, reference;
    for (int i = 0; i < run.count; ++i) before.push_back(*run.cells[i]);
    LayDabRun(run, EDabRunForm::kCellByCell);
    for (int i = 0; i < run.count; ++i) reference.push_back(*run.cells[i]);
    // Both forms must start from the same cells, since each blends with what is already there.
    for (int i = 0; i < run.count; ++i) *run.cells[i] = before[static_cast<size_t>(i)];
    LayDabRun(run, EDabRunForm::kAvx2);
    for (int i = 0; i < run.count; ++i) {
      ++cellsCompared;
      if (std::memcmp(run.cells[i], &reference[static_cast<size_t>(i)], sizeof(CPaintCell)) != 0) {
        ++cellsDiffering;
      }
      *run.cells[i] = before[static_cast<size_t>(i)];
    }
  }

  // The fixed seed makes a failing run come out the same each time.
  std::mt19937 random{7};
};

TEST_F(PencilNewTest, TheEightCellFormLaysTheCellsOfTheCellByCellForm) {
  // The tool asks for the AVX2 form by name, and a processor without those instructions could not
  // execute it.
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  const struct {
    float size, shading, density;
    tCPointF from, to;
    SPenPose pose;
  } cases[] = {
      {6.0f, 0.5f, 0.5f, {20, 20}, {180, 170}, {0.8f, 1.0f, 0.0f}},
      {10.0f, 1.0f, 1.0f, {10, 150}, {190, 40}, {1.0f, 1.0f, 0.0f}},   // wide: averaged profile
      {0.05f, 0.0f, 0.0f, {30, 100}, {170, 110}, {0.3f, 1.0f, 0.0f}},  // the small nib's factor
      {4.0f, 0.9f, 0.7f, {40, 40}, {160, 60}, {0.6f, 0.4f, 0.3f}},     // a tilted pen's nib
      {10.0f, 0.75f, 0.3f, {100, 100}, {100, 100}, {1.0f, 0.5f, 0.25f}},  // a click's round dab
  };
  for (const auto& c : cases) {
    SPaintBed on(200, 200);
    on.Checkerboard(200);
    for (int y = 30; y < 160; y += 2) {
      for (int x = 20; x < 180; ++x) on.SetCell(x, y, CPaintCell{0xC0406080u, 500, 1, 30});
    }
    CBothFormsPencil tool;
    tool.SetProperty(CToolProperty::kSizeId, c.size);
    tool.SetProperty(CPencilNew::kSideShadingId, c.shading);
    tool.SetProperty(CPencilNew::kDensityId, c.density);
    DragStroke(headless, tool, canvas, on.target, c.from, c.to, c.pose);
    // Guards against a stroke that reaches too few cells, for which zero differences would prove
    // little.
    EXPECT_GT(tool.cellsCompared, 500) << c.size;
    EXPECT_EQ(tool.cellsDiffering, 0) << c.size;
    EXPECT_EQ(tool.cellsPastTouched, 0) << c.size;
  }
}

}  // namespace
