/*
 * Checks the oil brush by setting its state directly and reading back its nib, its paint samples
 * and the cells it lays. The early tests run single steps such as ReadSettings, BuildNibProfile
 * and PickUpPaint on a subclass that opens up the brush's inner state. The later ones mostly drive
 * whole strokes through StrokeStart, StrokePoint and StrokeEnd, then look at the paint bed and at
 * what the canvas recorded as dirty or saved for undo. The fixture gives each test a fresh brush,
 * canvas and bed, and tests that compare states build further brushes.
 */
#include "tools/OilPaintNew.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/base/MemFile.h"
#include "tests/tools/base/FillTesting.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/ToolProperty.h"

namespace {

class COilForTest : public COilPaintNew {
 public:
  // Bands every piece tall enough, however small, for the bands tests.
  using COilPaintNew::leastBandedPieceCells;
  COilForTest() {
    BuildStrokeFalloffTable();
    SettingsChanged();
  }
  // Returns the head itself, not a copy, so tests can plant samples in it or set its pen point
  // before calling a single step.
  SStrokeInputState& Head(bool newer) { return newer ? NewHd : OldHd; }
  float ProfileA(int i) const { return nibProfile[i].first; }
  float ProfileB(int i) const { return nibProfile[i].second; }
  void SetStrokeLength(float length) { strokeLength = length; }
  // With 1 the next BuildNibProfile reloads the bristles with the paint itself; with 0 it starts
  // from what they carry.
  void SetSettingsChanged(int on) { settingsChanged = on; }
  void SetSegmentKind(int kind) { segmentKind = kind; }
};

constexpr PixelARGB kPaint = 0xFF6060FFu;  // the start colour without a backbone

class OilPaintNewTest : public ::testing::Test {
 protected:
  void Advance(int milliseconds) { headless.GetClock().AdvanceMilliseconds(milliseconds); }
  // A stroke of live samples 2.5 cells and 8 ms apart from a to b, its
  // pressure given by where along the line it is.
  template <class Pressure>
  void Stroke(COilForTest& brush, SPaintBed& on, tCPointF a, tCPointF b, Pressure pressure) {
    const float length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    // 220 cells give 88 steps. The division rounds down, so points may lie slightly more than 2.5
    // cells apart, and the minimum of 1 keeps a stroke with a equal to b from dividing by zero
    // below.
    const int steps = std::max(1, static_cast<int>(length / 2.5f));
    // A failed ASSERT returns from this helper only; the calling test carries on with its own
    // checks.
    ASSERT_EQ(brush.StrokeStart(&canvas, on.target, PenAt(a.x, a.y, pressure(0.0f))), 0);
    // Starts at 1 because StrokeStart has already been given a; the last step has t = 1 and lands
    // on b.
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / steps;
      // The clock moves before the point is handed over, so no point shares its time with the one
      // before.
      Advance(8);
      SStrokePoint p = PenAt(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, pressure(t));
      ASSERT_EQ(brush.StrokePoint(&canvas, on.target, &p, 1), 0);
    }
    ASSERT_EQ(brush.StrokeEnd(&canvas, on.target, PenAt(b.x, b.y, pressure(1.0f))), 0);
  }
  void Stroke(COilForTest& brush, SPaintBed& on, tCPointF a, tCPointF b) {
    Stroke(brush, on, a, b, [](float) { return 0.8f; });
  }

  // Declared first, so the platform exists before the brush, canvas and bed are built and is
  // destroyed after them.
  platform::headless::HeadlessPlatform headless;
  COilForTest oil;
  CCellCanvas canvas{300, 300};
  SPaintBed bed{300, 300};
};

TEST_F(OilPaintNewTest, PropertiesAreListedInOrderAndStoredUnclamped) {
  tCArray<CToolProperty*> list;
  ASSERT_EQ(oil.ListProperties(&list), 0);
  std::vector<std::pair<int, int>> listed;
  for (int i = 0; i < list.GetCount(); ++i) {
    listed.push_back({list[i]->id, list[i]->kind});
    // The caller owns the listed properties, so id and kind are copied out before each is deleted.
    delete list[i];
  }
  const std::vector<std::pair<int, int>> expected = {
      {CToolProperty::kMousePressureId, 0}, {COilPaintNew::kThinnersId, 0},
      {COilPaintNew::kLoadingId, 0},        {COilPaintNew::kDryId, 2},
      {COilPaintNew::kAutoCleanId, 2},      {COilPaintNew::kFlatId, 2},
      {CToolProperty::kActionId, 3},        {CToolProperty::kSizeId, 5}};
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(oil.ListProperties(nullptr), 0);

  // SetProperty keeps 1.7 as given; it is ReadSettings that clamps, as the next test shows.
  EXPECT_EQ(oil.SetProperty(COilPaintNew::kLoadingId, 1.7f), 0);
  EXPECT_EQ(oil.GetProperty(COilPaintNew::kLoadingId), 1.7f);
  oil.SetProperty(COilPaintNew::kDryId, 0.3f);
  // Dry is a switch: 0.3 reads back as 1 rather than being rounded down to 0.
  EXPECT_EQ(oil.GetProperty(COilPaintNew::kDryId), 1.0f);
  EXPECT_EQ(oil.GetProperty(12345), 0.0f);
  oil.ResetToDefaults();
  EXPECT_EQ(oil.GetProperty(COilPaintNew::kLoadingId), 0.5f);
  EXPECT_EQ(oil.GetProperty(COilPaintNew::kThinnersId), 0.25f);
  EXPECT_EQ(oil.GetProperty(COilPaintNew::kDryId), 0.0f);
}

TEST_F(OilPaintNewTest, SettingsBlocksRoundTripClampAndMayEndAfterTheLoading) {
  oil.SetProperty(COilPaintNew::kFlatId, 1);
  oil.SetProperty(COilPaintNew::kDryId, 1);
  oil.SetProperty(COilPaintNew::kThinnersId, 0.75f);
  tCMemFile block;
  ASSERT_EQ(oil.WriteSettings(&block), 0);
  EXPECT_EQ(block.GetPosition(), 16);

  COilForTest other;
  // Writing left the position at the end of the block, so it must go back to 0 before the read.
  block.SetPosition(0);
  ASSERT_EQ(other.ReadSettings(&block, 16), 0);
  EXPECT_EQ(other.GetProperty(COilPaintNew::kThinnersId), 0.75f);
  EXPECT_EQ(other.GetProperty(COilPaintNew::kFlatId), 1.0f);
  EXPECT_EQ(other.GetProperty(COilPaintNew::kDryId), 1.0f);

  // An 8-byte block: thinners and loading, clamped; flat and dry stay.
  tCMemFile shortBlock;
  shortBlock.WriteFloat(-3.0f);
  shortBlock.WriteFloat(4.0f);
  shortBlock.SetPosition(0);
  // The brush still holds flat and dry from the 16-byte block, which is how the checks can tell
  // that a shorter block leaves them alone.
  ASSERT_EQ(other.ReadSettings(&shortBlock, 8), 0);
  EXPECT_EQ(other.GetProperty(COilPaintNew::kThinnersId), 0.0f);
  EXPECT_EQ(other.GetProperty(COilPaintNew::kLoadingId), 1.0f);
  EXPECT_EQ(other.GetProperty(COilPaintNew::kFlatId), 1.0f);
  // A block cut short fails with the stream's code.
  tCMemFile cut;
  // Only 4 of the 8 bytes announced to ReadSettings exist, so the loading cannot be read.
  cut.WriteFloat(0.5f);
  cut.SetPosition(0);
  EXPECT_NE(other.ReadSettings(&cut, 8), 0);
}

TEST_F(OilPaintNewTest, TheProfilesFollowSizeAndThinners) {
  // Size 0.5: the edge ramp is 120 / 6 = 20 samples wide.
  EXPECT_FLOAT_EQ(oil.ProfileA(0), 0.0f);
  EXPECT_FLOAT_EQ(oil.ProfileA(20), 1.0f);
  EXPECT_LT(oil.ProfileA(10), 1.0f);
  EXPECT_LT(oil.ProfileB(60), oil.ProfileB(0));  // the middle lays less
  // At size 0.5 this is 3550 + 28400 = 31950.
  EXPECT_FLOAT_EQ(oil.GetNoiseFrequency(), 0.5f * 7100.0f + 28400.0f);
  oil.SetSize(3.0f);  // from size 1 on the ramp stays 12 samples
  EXPECT_FLOAT_EQ(oil.ProfileA(12), 1.0f);
  EXPECT_LT(oil.ProfileA(11), 1.0f);

  // Taken before the thinners change, as the starting values for the blends checked below.
  const float edge = oil.ProfileA(0), load = oil.ProfileB(60);
  oil.SetProperty(COilPaintNew::kThinnersId, 0.5f);
  EXPECT_EQ(oil.ProfileA(0), edge);
  oil.SetProperty(COilPaintNew::kThinnersId, 1.0f);
  // Thinners at 0.5 change nothing, while at 1 both profiles go nine tenths of the way to a fixed
  // value, 0.8 here and 0.6 for the other. An edge of 0 would become 0.72.
  EXPECT_NEAR(oil.ProfileA(0), edge + 0.9f * (0.8f - edge), 1e-5f);
  EXPECT_NEAR(oil.ProfileB(60), load + 0.9f * (0.6f - load), 1e-5f);
}

TEST_F(OilPaintNewTest, TheNibOpensOverTheFirstFiftyCellsUnlessFlat) {
  oil.SetStrokeLength(2.0f);
  // The logarithmic opening checked below would be negative this early, so the nib is held at 1.
  EXPECT_FLOAT_EQ(oil.GetNibSize(1.0f), 1.0f);
  oil.SetStrokeLength(50.0f);
  const float open = oil.GetNibSize(1.0f);
  EXPECT_FLOAT_EQ(open, 120.0f / 4.0f * 2.0f);  // size 0.5 at pressure 1: the middle
  oil.SetStrokeLength(25.0f);
  // The 10 and 20 are the lengths 25 and 50 divided by 2.5. Their logarithms give about 0.77, so a
  // nib of 60 has opened to about 46 halfway along.
  EXPECT_NEAR(oil.GetNibSize(1.0f), open * std::log(10.0f) / std::log(20.0f), 1e-3f);
  oil.SetStrokeLength(10000.0f);  // a click
  EXPECT_FLOAT_EQ(oil.GetNibSize(1.0f), open);

  oil.SetProperty(COilPaintNew::kFlatId, 1);
  oil.SetStrokeLength(2.0f);
  // A flat nib has its full size already at length 2: 60.8 * 1.05 = 63.84.
  EXPECT_FLOAT_EQ(oil.GetNibSize(0.6f), (1.6f + 118.4f * 0.5f) * (0.2f + 0.85f));
  EXPECT_FLOAT_EQ(oil.GetEndCapLength(), 1.3f);
}

TEST_F(OilPaintNewTest, LoadingTheNibAfterCleaningAndWithoutPaint) {
  // Each case gives the settings and the range in which the bristle's alpha must end. A fifth of
  // 255 is 51, hence 45 to 55 for the faint one.
  struct {
    float loading;
    int autoClean;
    int reload;
    uint32_t alphaLow, alphaHigh;
  } cases[] = {
      {0.5f, 1, 0, 45, 55},    // faint: a fifth of the paint mixed into nothing
      {0.5f, 0, 0, 255, 255},  // raised to the paint's alpha
      {0.5f, 1, 1, 255, 255},  // reloaded: the paint itself
      {0.0f, 1, 0, 0, 0},      // emptied
  };
  for (const auto& c : cases) {
    COilForTest brush;
    brush.SetProperty(COilPaintNew::kLoadingId, c.loading);
    brush.SetProperty(COilPaintNew::kAutoCleanId, c.autoClean);
    // Empties the bristles, so whatever alpha is found afterwards was put there by
    // BuildNibProfile.
    for (SPaintSample& s : brush.Head(true).paint) s = SPaintSample();
    brush.SetSettingsChanged(c.reload);
    brush.BuildNibProfile();
    const SPaintSample& s = brush.Head(true).paint[60];
    EXPECT_GE(s.colour >> 24, c.alphaLow) << c.loading << c.autoClean << c.reload;
    EXPECT_LE(s.colour >> 24, c.alphaHigh) << c.loading << c.autoClean << c.reload;
    // An emptied bristle has no visible colour, so its colour bits are not compared.
    if (s.colour >> 24) {
      EXPECT_EQ(s.colour & 0xFFFFFFu, kPaint & 0xFFFFFFu);
    }
    // The reserve grows with the square of the loading: 0.5 gives 0.25 * 55000 = 13750.
    EXPECT_EQ(s.GetLoad16(), static_cast<uint32_t>(std::lround(c.loading * c.loading * 55000.0f)));
    EXPECT_EQ(s.value6, 250u);
  }
  // Loading 0 with auto-clean off keeps what the brush carried.
  COilForTest brush;
  brush.SetProperty(COilPaintNew::kLoadingId, 0.0f);
  brush.SetProperty(COilPaintNew::kAutoCleanId, 0);
  brush.SetSettingsChanged(0);
  // A colour unlike the paint's, so that finding it again proves the bristle was left alone.
  brush.Head(true).paint[3].colour = 0xC0112233u;
  brush.BuildNibProfile();
  EXPECT_EQ(brush.Head(true).paint[3].colour, 0xC0112233u);
  // Thinners at 1 leave about 5 % of the paint's alpha.
  brush.SetProperty(COilPaintNew::kThinnersId, 1.0f);
  brush.SetProperty(COilPaintNew::kLoadingId, 1.0f);
  brush.SetSettingsChanged(1);
  brush.BuildNibProfile();
  // Five hundredths of 255 is 12.75, so 13 with one step either way for rounding.
  EXPECT_NEAR(static_cast<int>(brush.Head(true).paint[3].colour >> 24), 13, 1);
}

TEST_F(OilPaintNewTest, AFullBrushNeverRunsDryAndAnEmptierOneDoes) {
  for (float loading : {1.0f, 0.5f}) {
    COilForTest brush;
    brush.SetProperty(COilPaintNew::kLoadingId, loading);
    brush.SetSettingsChanged(1);
    brush.BuildNibProfile();
    brush.Head(true).point = PenAt(10, 10, 1.0f);
    SPaintSample& s = brush.Head(true).paint[30];
    const uint32_t reserve = s.GetLoad16();
    // No cell lies under the bristle, so it gains nothing from the canvas. At loading 0.5 the
    // reserve of 13750 runs out within 3000 calls if each takes about 5; a full brush must still
    // hold its whole reserve.
    for (int i = 0; i < 3000; ++i) brush.PickUpPaint(nullptr, &s, 30);
    if (loading == 1.0f) {
      EXPECT_EQ(s.GetLoad16(), reserve);
      EXPECT_GT(s.GetDepth(), 0u);
    } else {
      EXPECT_EQ(s.GetLoad16(), 0u);
      EXPECT_EQ(s.GetDepth(), 0u);
    }
  }
}

// The streak noise of a pickup follows the travel and the noise frequency
// of the moment: a brush that picked up before either changed lays what a
// fresh brush in the new state lays.
TEST_F(OilPaintNewTest, APickupReadsTheStreaksOfTheCurrentTravelAndFrequency) {
  // Each bristle gets a fresh sample with a reserve of 2000 in the high half of the word and a
  // depth of 0 in the low half, so the result depends on the brush's state and not on earlier
  // pickups.
  auto laid = [](COilForTest& brush) {
    brush.Head(true).point = PenAt(10, 10, 0.3f);
    std::vector<uint32_t> words;
    for (int index : {10, 40, 70, 100}) {
      SPaintSample sample{0xFF336699u, 2000u << 16, 0, 0};
      brush.PickUpPaint(nullptr, &sample, index);
      words.push_back(sample.depthLoad);
    }
    return words;
  };
  COilForTest moved;
  moved.SetNoiseOffset(3);
  // This pickup must come before any change: it gives the brush the chance to hold on to streaks
  // that would then be out of date.
  const std::vector<uint32_t> before = laid(moved);
  moved.SetNoiseOffset(900);
  EXPECT_NE(laid(moved), before) << "the streaks move with the travel";
  // Each step changes one thing on the used brush: first the size, from the default to 2, with the
  // travel still at 900; then the travel, back to 3; then the size again, to 0.3.
  for (const auto& [offset, size] : {std::pair{900u, 2.0f}, std::pair{3u, 2.0f}, std::pair{3u, 0.3f}}) {
    moved.SetNoiseOffset(offset);
    moved.SetSize(size);
    moved.RebuildTables();
    COilForTest fresh;
    fresh.SetNoiseOffset(offset);
    fresh.SetSize(size);
    fresh.RebuildTables();
    EXPECT_EQ(laid(moved), laid(fresh)) << offset << " " << size;
  }
}

TEST_F(OilPaintNewTest, AStrokeLaysThickWetPaintAlongItsPathAndNowhereElse) {
  Stroke(oil, bed, {40, 150}, {260, 150}, [](float t) { return 0.2f + 0.8f * std::sin(t * 3.14159f); });
  int painted = 0, stray = 0;
  for (int y = 0; y < 300; y += 2) {
    for (int x = 0; x < 300; x += 2) {
      const CPaintCell c = bed.Cell(x, y);
      // A cell counts as untouched only if it has neither depth nor alpha, so colour without
      // thickness is still checked.
      if (c.depth == 0 && (c.colour >> 24) == 0) continue;
      // Along the path the limits leave 30 cells beyond each end of the stroke, and 40 to either
      // side of it.
      if (std::abs(y - 150) > 40 || x < 10 || x > 290) ++stray;
      ++painted;
      EXPECT_TRUE(canvas.IsDirty(x, y)) << x << "," << y;
      EXPECT_TRUE(canvas.IsSavedForUndo(x, y)) << x << "," << y;
    }
  }
  EXPECT_GT(painted, 200);
  EXPECT_EQ(stray, 0);
  const CPaintCell middle = bed.Cell(150, 150);
  EXPECT_GT(middle.depth, 0);
  EXPECT_EQ(middle.GetWet(), 1u);
  EXPECT_EQ(middle.colour & 0xFFFFFFu, kPaint & 0xFFFFFFu);
  // Thin at the start, where the pressure is low, wide in the middle.
  auto width = [&](int x) {
    int n = 0;
    // The comparison adds 1 for each cell with depth, so n is the painted height of the column.
    for (int y = 100; y < 200; ++y) n += bed.Cell(x, y).depth > 0;
    return n;
  };
  EXPECT_LT(width(50), width(150));
}

TEST_F(OilPaintNewTest, DryPaintMarksNothingWetAndDriesWhatItCovers) {
  for (int y = 140; y < 160; ++y) {
    // These cells start out wet, so a wet flag of 0 between 100 and 199 means the stroke cleared
    // it.
    for (int x = 100; x < 200; ++x) bed.SetCell(x, y, CPaintCell{0xFF00FF00u, 300, 1, 0});
  }
  oil.SetProperty(COilPaintNew::kDryId, 1);
  Stroke(oil, bed, {60, 150}, {240, 150});
  for (int x = 60; x < 240; x += 5) EXPECT_EQ(bed.Cell(x, 150).GetWet(), 0u) << x;
}

TEST_F(OilPaintNewTest, ASecondStrokeCarriesTheWetColourOfTheFirst) {
  for (int y = 100; y < 200; ++y) {
    // A red band set directly stands in for the first stroke. The brush crosses it halfway,
    // leaving clean canvas on both sides to compare.
    for (int x = 140; x < 160; ++x) bed.SetCell(x, y, CPaintCell{0xFFFF0000u, 3000, 1, 0});
  }
  Stroke(oil, bed, {60, 150}, {260, 150});
  const PixelARGB after = bed.Cell(200, 150).colour;
  const PixelARGB before = bed.Cell(100, 150).colour;
  // The paint's own red is 96, so the column past the band must show more than the paint alone
  // gives; the margin of 10 keeps rounding from passing the test.
  EXPECT_GT((after >> 16) & 0xFFu, ((before >> 16) & 0xFFu) + 10);  // red dragged along
}

TEST_F(OilPaintNewTest, WithoutPaintTheBrushOnlySmears) {
  for (int y = 100; y < 200; ++y) {
    for (int x = 140; x < 160; ++x) bed.SetCell(x, y, CPaintCell{0xFFFF0000u, 3000, 1, 0});
  }
  oil.SetProperty(COilPaintNew::kLoadingId, 0.0f);
  Stroke(oil, bed, {60, 150}, {260, 150});
  // Nothing before the paint, red after it; never the paint colour.
  EXPECT_EQ(bed.Cell(100, 150).colour >> 24, 0u);
  EXPECT_GT(bed.Cell(170, 150).colour >> 24, 0u);
  for (int x = 60; x < 260; x += 4) {
    const PixelARGB c = bed.Cell(x, 150).colour;
    if (c >> 24) {
      // The paint has more blue (255) than red (96), so red above blue shows that the colour came
      // from the band.
      EXPECT_GT((c >> 16) & 0xFFu, c & 0xFFu) << x;
    }
  }
}

TEST_F(OilPaintNewTest, AClickLaysOneRaggedRidgedDab) {
  // Start and end at the same point with no StrokePoint between them make the stroke a click.
  ASSERT_EQ(oil.StrokeStart(&canvas, bed.target, PenAt(150, 150, 0.8f)), 0);
  ASSERT_EQ(oil.StrokeEnd(&canvas, bed.target, PenAt(150, 150, 0.8f)), 0);
  int cells = 0;
  std::vector<int> depths;
  for (int y = 100; y < 200; ++y) {
    for (int x = 100; x < 200; ++x) {
      const CPaintCell c = bed.Cell(x, y);
      if (c.colour >> 24) ++cells;
      if (c.depth) depths.push_back(c.depth);
    }
  }
  EXPECT_GT(cells, 50);
  // Must stop the test here: with no depths, the minimum and maximum below would dereference the
  // end of the vector.
  ASSERT_FALSE(depths.empty());

  EXPECT_NE(*std::min_element(depths.begin(), depths.end()),
            *std::max_element(depths.begin(), depths.end()));
}

TEST_F(OilPaintNewTest, TheFlippedNibPaintsBristlesMirrored) {
  for (int i = 0; i < 120; ++i) {
    // Both heads get the same halves, red for bristles 0 to 59 and blue for 60 to 119, so the
    // colour tells which half was read, whichever head it came from.
    oil.Head(true).paint[i].colour = oil.Head(false).paint[i].colour = i < 60 ? 0xFFFF0000u : 0xFF0000FFu;
    oil.Head(true).paint[i].SetDepth(100);
    oil.Head(false).paint[i].SetDepth(100);
  }
  oil.SetSegmentKind(kSegmentBody);
  PixelARGB seen[2];
  for (int flip : {0, 1}) {
    oil.SetNibReversed(flip);
    // A new cell for each direction, so the first dab's colour cannot mix into the second. All
    // other arguments stay the same, leaving the flip as the only difference.
    CPaintCell cell{};
    const float aa[2] = {0.5f, 0.2f};
    oil.ComputeDab(&cell, 0, aa, 40.0f, 256);
    seen[flip] = cell.colour & 0xFFFFFFu;
  }
  EXPECT_EQ(seen[0], 0xFF0000u);
  EXPECT_EQ(seen[1], 0x0000FFu);
}

// The same stroke across tile edges, with grain off, a checkerboard grain
// and a sloping one under rising pressure, on one thread and in eight
// bands: the cells agree byte for byte.
TEST_F(OilPaintNewTest, BandsAndOneThreadPaintTheSameCells) {
  const struct {
    int strength;
    bool slope;
  } grains[] = {{0, false}, {300, false}, {300, true}};
  for (const auto& grain : grains) {
    std::vector<uint64_t> first;
    // The single-threaded pass must run first, as its snapshot is what the banded pass is compared
    // with.
    for (int multithreading : {0, 1}) {
      const CJobSettings jobs(multithreading, 4);
      COilForTest brush;
      // Without this, small pieces could stay on one thread in both passes and the comparison
      // would say little about bands.
      brush.leastBandedPieceCells = 0;
      SPaintBed on(300, 300, grain.slope ? 64 : 8);
      if (grain.slope) {
        on.Slope(grain.strength);
      } else {
        on.Checkerboard(grain.strength);
      }
      brush.SetSize(1.0f);
      // The slanted path is about 279 cells long, so it takes 111 steps and crosses tiles in both
      // directions.
      Stroke(brush, on, {20, 100}, {280, 200}, [](float t) { return 0.3f + 0.6f * t; });
      if (multithreading == 0) {
        first = on.Snapshot();
      } else {
        EXPECT_EQ(on.Snapshot(), first) << grain.strength << " slope " << grain.slope;
      }
    }
  }
}

}  // namespace

namespace {

// After many strokes the travel counter nears its end: the noise positions
// wrap as unsigned words (the sanitizers report any signed overflow).
TEST_F(OilPaintNewTest, TravelNearItsEndWrapsTheNoiseWithoutOverflow) {
  // Only 16 below the point where a 32-bit counter wraps, so the 60-cell stroke carries the travel
  // past it.
  oil.SetNoiseOffset(0xFFFFFFF0u);
  Stroke(oil, bed, {60, 150}, {120, 150});
  // A click after the wrap, so the dab also runs with the wrapped travel.
  ASSERT_EQ(oil.StrokeStart(&canvas, bed.target, PenAt(200, 200, 0.8f)), 0);
  ASSERT_EQ(oil.StrokeEnd(&canvas, bed.target, PenAt(200, 200, 0.8f)), 0);
  EXPECT_GT(bed.Cell(90, 150).depth, 0);
  // A value below the starting one proves that the counter really wrapped during the test.
  EXPECT_LT(oil.GetNoiseOffset(), 0xFFFFFFF0u);
}

}  // namespace
