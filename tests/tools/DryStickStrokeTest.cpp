// Whole strokes of the crayon and the chalk through the base's stroke steps:
// where they paint, what they do to the paper grain and to paint already on
// the canvas, and that bands paint the cells one thread does.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/tools/DryStickTesting.h"
#include "tools/ChalkNew.h"
#include "tools/CrayonNew.h"

namespace {

template <class Tool>
class DryStickStrokeTest : public ::testing::Test {
 protected:
  using CTool = CDryStickForTest<Tool>;

  void Stroke(CTool& tool, SPaintBed& on, tCPointF a, tCPointF b, float pressure = 0.8f) {
    DragStroke(headless, tool, canvas, on.target, a, b, {pressure});
  }
  // Mean alpha of the cells in rows y0..y1 whose grain pixel is a peak or a
  // hollow of the checkerboard.
  static double MeanAlpha(SPaintBed& on, int x0, int x1, int y0, int y1, bool peaks) {
    long long sum = 0, count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const bool peak = ((x + y) & 1) != 0;
        if (peak != peaks) continue;
        sum += on.Cell(x, y).colour >> 24;
        ++count;
      }
    }
    return static_cast<double>(sum) / static_cast<double>(count);
  }

  platform::headless::HeadlessPlatform headless;
  CColourSource paint{0xFF2040C0u};
  CCellCanvas canvas{300, 300};
};

using DryStickTools = ::testing::Types<CCrayonNew, CChalkNew>;
TYPED_TEST_SUITE(DryStickStrokeTest, DryStickTools);

TYPED_TEST(DryStickStrokeTest, ChangedCellsLieInsideTheDirtySpansAndTheUndoAreas) {
  for (int strength : {0, 300}) {
    typename TestFixture::CTool tool;
    tool.SetSize(0.8f);
    SPaintBed on(300, 300);
    on.Checkerboard(strength);
    const std::vector<uint64_t> before = on.Snapshot();
    CCellCanvas canvas(300, 300);
    DragStroke(this->headless, tool, canvas, on.target, {20, 120}, {280, 135});
    const std::vector<uint64_t> after = on.Snapshot();
    int changed = 0;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 300; ++x) {
        if (after[y * 300 + x] == before[y * 300 + x]) continue;
        ++changed;
        ASSERT_TRUE(canvas.IsDirty(x, y)) << x << "," << y << " grain " << strength;
        ASSERT_TRUE(canvas.IsSavedForUndo(x, y)) << x << "," << y << " grain " << strength;
      }
    }
    EXPECT_GT(changed, 2000) << strength;
  }
}

// Across tile edges, with grain off and a checkerboard grain, under rising
// pressure: one thread and eight bands paint the same cells byte for byte,
// the chalk's sparkle included.
TYPED_TEST(DryStickStrokeTest, BandsAndOneThreadPaintTheSameCells) {
  for (int strength : {0, 300}) {
    std::vector<uint64_t> first;
    for (int multithreading : {0, 1}) {
      const CJobSettings jobs(multithreading, 4);
      typename TestFixture::CTool tool;
      tool.leastBandedPieceCells = 0;
      tool.SetSize(1.0f);
      SPaintBed on(300, 300);
      on.Checkerboard(strength);
      // Thick paint under part of the stroke, for the scraping.
      for (int y = 110; y < 190; ++y) {
        for (int x = 120; x < 170; ++x) on.SetCell(x, y, PaintCellOf(0xFFFF0000u, 3000, 1));
      }
      CCellCanvas canvas(300, 300);
      DragStroke(this->headless, tool, canvas, on.target, {20, 100}, {280, 200}, {0.9f});
      if (multithreading == 0) {
        first = on.Snapshot();
      } else {
        EXPECT_EQ(on.Snapshot(), first) << strength;
      }
    }
  }
}

TYPED_TEST(DryStickStrokeTest, OnGrainedPaperThePeaksTakeMoreColourThanTheHollows) {
  typename TestFixture::CTool tool;
  tool.SetSize(0.6f);
  SPaintBed on(300, 300, 2);
  on.Checkerboard(255);
  this->Stroke(tool, on, {40, 150}, {260, 150}, 0.5f);
  const double peaks = TestFixture::MeanAlpha(on, 100, 200, 145, 155, true);
  const double hollows = TestFixture::MeanAlpha(on, 100, 200, 145, 155, false);
  EXPECT_GT(peaks, 20.0);
  EXPECT_GT(peaks, hollows + 20.0) << peaks << " " << hollows;
  // Paper without grain takes an even coat.
  SPaintBed flat(300, 300, 2);
  flat.FillGrain(128, 0);
  typename TestFixture::CTool second;
  second.SetSize(0.6f);
  this->Stroke(second, flat, {40, 150}, {260, 150}, 0.5f);
  EXPECT_NEAR(TestFixture::MeanAlpha(flat, 100, 200, 148, 152, true),
              TestFixture::MeanAlpha(flat, 100, 200, 148, 152, false), 1.0);
}

TYPED_TEST(DryStickStrokeTest, ADragAcrossThickPaintLowersItsDepthAndLeavesItDry) {
  typename TestFixture::CTool tool;
  tool.SetSize(0.6f);
  SPaintBed on(300, 300);
  for (int y = 120; y < 180; ++y) {
    for (int x = 130; x < 170; ++x) on.SetCell(x, y, PaintCellOf(0xFFFF0000u, 4000, 1));
  }
  this->Stroke(tool, on, {40, 150}, {260, 150}, 0.9f);
  const CPaintCell middle = on.Cell(150, 150);
  EXPECT_LT(middle.depth, 2000);
  EXPECT_EQ(middle.GetWet(), 0u);
  // Outside the stroke the paint keeps its height.
  EXPECT_EQ(on.Cell(150, 122).depth, 4000);
}

using CCrayonStrokeTest = DryStickStrokeTest<CCrayonNew>;

TEST_F(CCrayonStrokeTest, ADragAcrossWetRedCarriesRedIntoTheNextStrokesStart) {
  CTool crayon;
  crayon.SetSize(0.6f);
  SPaintBed on(300, 300);
  for (int y = 100; y < 200; ++y) {
    for (int x = 140; x < 160; ++x) on.SetCell(x, y, PaintCellOf(0xFFFF0000u, 3000, 1));
  }
  Stroke(crayon, on, {60, 150}, {158, 150});
  // The next stroke starts on clean paper: its first cells show the red the
  // tip took up, a later stretch the paint colour that refreshes it. A
  // lighter pressure refreshes the tip more slowly.
  Stroke(crayon, on, {40, 60}, {260, 60}, 0.5f);
  const PixelARGB start = on.Cell(42, 60).colour;
  const PixelARGB later = on.Cell(220, 60).colour;
  ASSERT_NE(start >> 24, 0u);
  EXPECT_GT((start >> 16) & 0xFFu, ((later >> 16) & 0xFFu) + 20)
      << std::hex << start << " " << later;
}

}  // namespace
