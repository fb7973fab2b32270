#include "tools/EraserNew.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/base/MemFile.h"
#include "paint/LayerBase.h"
#include "tools/StickerEraser.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/base/ToolProperty.h"

namespace {

class CEraserForTest : public CEraserNew {
 public:
  // Bands every piece tall enough, however small, for the bands tests.
  using CEraserNew::leastBandedPieceCells;
  CEraserForTest() {
    // The falloff table is filled first, so that it is ready when SettingsChanged runs.
    BuildStrokeFalloffTable();
    SettingsChanged();
  }
  float Profile(int i) const { return nibProfile[i].first; }
  // Both heads at one pressure, the piece of the given kind.
  void Prepare(float pressure, int kind) {
    // With equal pressure at both heads, a dab's result does not depend on where along the piece
    // it falls.
    OldHd.point.pressure = NewHd.point.pressure = pressure;
    segmentKind = kind;
  }
};

// Metallic starts at 40, well below full alpha, so a strong dab uses it up and shows whether the
// subtraction stops at 0.
CPaintCell Paint(uint32_t colour, int depth) {
  CPaintCell cell{};
  cell.colour = colour;
  cell.depth = static_cast<uint16_t>(depth);
  cell.wetShine = 0x81;
  cell.metallic = 40;
  return cell;
}

TEST(EraserNewTest, NibNarrowsWithLightPressureUnlessSoft) {
  CEraserForTest eraser;
  eraser.SetProperty(CToolProperty::kSizeId, 1.0f);
  eraser.SetProperty(CEraserNew::kSoftnessId, 0.0f);
  const float full = eraser.GetNibSize(1.0f);
  EXPECT_NEAR(full, 1.0f + 99.0f * 1.01f, 1e-3f);
  // The lightest touch leaves about 29 of the full 100.99.
  EXPECT_NEAR(eraser.GetNibSize(0.0f) / full, 0.29f, 0.01f);
  // Above 1 the pressure counts as 1, not as a root of a negative number.
  EXPECT_EQ(eraser.GetNibSize(1.7f), full);
  eraser.SetProperty(CEraserNew::kSoftnessId, 1.0f);
  EXPECT_EQ(eraser.GetNibSize(0.0f), eraser.GetNibSize(1.0f));
}

TEST(EraserNewTest, SoftnessShapesTheProfile) {
  CEraserForTest eraser;
  eraser.SetProperty(CEraserNew::kSoftnessId, 0.0f);
  for (int i : {0, 30, 60, 119}) EXPECT_NEAR(eraser.Profile(i), 1.0f, 1e-5f) << i;
  // Nothing but SetProperty runs between the two sets of readings, so it has to rebuild the
  // profile itself.
  eraser.SetProperty(CEraserNew::kSoftnessId, 1.0f);
  EXPECT_FLOAT_EQ(eraser.Profile(60), 1.0f);
  EXPECT_NEAR(eraser.Profile(0), 0.0022f, 0.0002f);
}

TEST(EraserNewTest, ErasesDepthFirstThenColourByPressure) {
  CEraserForTest eraser;
  eraser.SetProperty(CEraserNew::kSoftnessId, 0.0f);
  const float at[2] = {0.5f, 0.5f};
  // Pressure 0 erases nothing; thick paint only loses depth; at full
  // pressure flat paint loses 299, more than a full alpha; paint whose
  // depth runs out within the dab loses colour by what is left.
  const struct {
    float pressure;
    int depth;
  } cases[] = {{0.0f, 500}, {0.0f, 0}, {0.5f, 500}, {1.0f, 0}, {0.3f, 0}, {1.0f, 100}};
  for (const auto& c : cases) {
    CPaintCell cell = Paint(0xFF123456u, c.depth);
    eraser.Prepare(c.pressure, kSegmentBody);
    eraser.ComputeDab(&cell, 0, at, 40.0f, 256);
    // The expected loss grows with the square of the pressure. At 0.5 on depth 500, f is 0.2667
    // and x is 780 * 0.2667 = 208, which leaves depth 292 and the colour whole. At 0.3 on flat
    // paint, x is 27, so alpha falls to 228 and metallic to 13.
    const float f = c.pressure * c.pressure * 256.0f / 240.0f;
    const int x = static_cast<int>(std::nearbyint((c.depth + 280) * f));
    const int depth = c.depth - std::min(c.depth, x);
    EXPECT_EQ(cell.depth, depth) << c.pressure << " " << c.depth;
    // Depth 100 at full pressure gives x = 405: 100 of it goes on depth and the other 305 on
    // alpha, which stops at 0.
    const int rest = depth == 0 ? x - c.depth : 0;
    EXPECT_EQ(cell.colour >> 24, static_cast<uint32_t>(255 - std::min(255, rest)));
    EXPECT_EQ(cell.colour & 0xFFFFFFu, 0x123456u);  // colour channels stay
    // Wetness goes completely as soon as any colour is lost, while metallic falls by the same
    // amount as alpha.
    if (rest > 0) {
      EXPECT_EQ(cell.GetWet(), 0u);
      EXPECT_EQ(cell.metallic, 40 - std::min(40, rest));
    }
  }
}

TEST(EraserNewTest, AClickIsARoundDabWithASoftRim) {
  CEraserForTest eraser;
  eraser.SetProperty(CEraserNew::kSoftnessId, 0.0f);
  // Distance from the centre (0.5, 0.5) decides, with the rim at 0.5. The point (0.05, 0.05) lies
  // 0.64 away, outside the circle though inside the square; (0.5, 0.01) is 0.49 away and just
  // catches the rim.
  const struct {
    float u, v;
    bool erases;
  } cases[] = {{0.5f, 0.5f, true}, {0.05f, 0.05f, false}, {0.5f, 0.01f, true}, {0.5f, 0.0f, false}};
  int rim = 0, centre = 0;
  for (const auto& c : cases) {
    CPaintCell cell = Paint(0xFF000000u, 0);
    eraser.Prepare(1.0f, kSegmentDot);
    const float at[2] = {c.u, c.v};
    eraser.ComputeDab(&cell, 0, at, 40.0f, 256);
    const int taken = 255 - static_cast<int>(cell.colour >> 24);
    EXPECT_EQ(taken > 0, c.erases) << c.u << "," << c.v;
    if (c.v == 0.01f) rim = taken;
    if (c.v == 0.5f) centre = taken;
  }
  EXPECT_LT(rim, centre);
}

TEST(EraserNewTest, SettingsRecordRoundTripsClamped) {
  CEraserForTest eraser, other;
  eraser.SetProperty(CEraserNew::kSoftnessId, 0.3f);
  tCMemFile file;
  ASSERT_EQ(eraser.WriteSettings(&file), 0);
  // Writing leaves the position at the end of the file, so it must go back before the record is
  // read.
  file.SeekToStart();
  ASSERT_EQ(other.ReadSettings(&file, 4), 0);
  EXPECT_FLOAT_EQ(other.GetProperty(CEraserNew::kSoftnessId), 0.3f);
  tCMemFile high;
  high.WriteFloat(4.0f);
  high.SeekToStart();
  ASSERT_EQ(other.ReadSettings(&high, 4), 0);
  EXPECT_EQ(other.GetProperty(CEraserNew::kSoftnessId), 1.0f);
  tCMemFile empty;
  // A failed read must leave the setting alone: the 1 checked next is the one clamped from 4.
  EXPECT_NE(other.ReadSettings(&empty, 4), 0);
  EXPECT_EQ(other.GetProperty(CEraserNew::kSoftnessId), 1.0f);
}

// A sticker layer that records what the eraser asks of it.
class CStickerLayerDouble : public CLayerBase, public CStickerEraser {
 public:
  CStickerLayerDouble() { SetKind(kKindSticker); }
  // Reports a small box round the point as changed and returns 0, so the stroke carries on as
  // after a successful erase.
  int EraseStickersAt(tCPointF point, float radius, float, float pressure,
                      tCRect* dirty) override {
    calls.push_back({point, radius, pressure});
    *dirty = {static_cast<int>(point.x) - 1, static_cast<int>(point.y) - 1,
              static_cast<int>(point.x) + 1, static_cast<int>(point.y) + 1};
    return 0;
  }
  struct SCall {
    tCPointF point;
    float radius;
    float pressure;
  };
  std::vector<SCall> calls;
};

TEST(EraserNewTest, OnAStickerLayerPenDownRemovesNothingAndMovingOrLiftingDoes) {
  platform::headless::HeadlessPlatform headless;
  CEraserForTest eraser;
  CCellCanvas canvas(200, 200);
  SPaintBed bed(200, 200);
  CStickerLayerDouble stickers;
  bed.target.layer = &stickers;
  ASSERT_EQ(eraser.StrokeStart(&canvas, bed.target, PenAt(50, 50, 0.6f)), 0);
  EXPECT_TRUE(stickers.calls.empty());
  ASSERT_EQ(eraser.StrokeEnd(&canvas, bed.target, PenAt(50, 50, 0.6f)), 0);
  // Has to be an ASSERT, since back() on an empty vector is undefined.
  ASSERT_FALSE(stickers.calls.empty());
  EXPECT_EQ(stickers.calls.back().point.x, 50.0f);
  EXPECT_FLOAT_EQ(stickers.calls.back().pressure, 0.6f);
  // The nib size is a diameter, while the sticker layer is asked with a radius.
  EXPECT_FLOAT_EQ(stickers.calls.back().radius, eraser.GetNibSize(0.6f) / 2.0f);
  EXPECT_EQ(SumCells(bed, [](const CPaintCell& c) { return c.colour >> 24; }), 0);

  // Drops the click's calls, so that the count below covers the drag alone.
  stickers.calls.clear();
  DragStroke(headless, eraser, canvas, bed.target, {20, 20}, {120, 20});
  EXPECT_GT(stickers.calls.size(), 3u);
}

TEST(EraserNewTest, ThickOilPaintLosesDepthUnderLightPressureAndGoesUnderFull) {
  platform::headless::HeadlessPlatform headless;
  CCellCanvas canvas(200, 200);
  SPaintBed bed(200, 200);
  // The band of paint reaches past both ends of the drag, so the cell checked at (100, 60) lies
  // well inside both paint and stroke.
  for (int y = 40; y < 80; ++y) {
    for (int x = 20; x < 180; ++x) bed.SetCell(x, y, Paint(0xFF2040C0u, 600));
  }
  CEraserForTest eraser;
  eraser.SetProperty(CToolProperty::kSizeId, 0.2f);
  DragStroke(headless, eraser, canvas, bed.target, {40, 60}, {160, 60}, {0.3f, 1.0f, 0.0f});
  EXPECT_LT(bed.Cell(100, 60).depth, 600);
  // Colour may not change while any depth is left, however many dabs overlap here.
  EXPECT_EQ(bed.Cell(100, 60).colour, 0xFF2040C0u);
  DragStroke(headless, eraser, canvas, bed.target, {40, 60}, {160, 60}, {1.0f, 1.0f, 0.0f});
  for (int pass = 0; pass < 3; ++pass) {
    DragStroke(headless, eraser, canvas, bed.target, {40, 60}, {160, 60}, {1.0f, 1.0f, 0.0f});
  }
  EXPECT_EQ(bed.Cell(100, 60).depth, 0);
  EXPECT_EQ(bed.Cell(100, 60).colour >> 24, 0u);
  EXPECT_TRUE(canvas.IsSavedForUndo(100, 60));
}

TEST(EraserNewTest, BandsGiveTheSameCellsAsOneThread) {
  platform::headless::HeadlessPlatform headless;
  CCellCanvas canvas(200, 200);
  std::vector<uint64_t> results[2];
  for (int mt = 0; mt < 2; ++mt) {
    CJobSettings jobs(mt, 4);
    SPaintBed bed(200, 200);
    for (int y = 0; y < 200; ++y) {
      // Depths run from 0 to 89 in a mixed pattern, so the bands meet both flat cells, which lose
      // colour at once, and cells that lose depth first.
      for (int x = 0; x < 200; ++x) bed.SetCell(x, y, Paint(0xFF808080u, (x * 7 + y) % 90));
    }
    CEraserForTest eraser;
    // Lifts the size limit, so that small pieces are split into bands too when jobs are on.
    eraser.leastBandedPieceCells = 0;
    eraser.SetProperty(CToolProperty::kSizeId, 0.6f);
    DragStroke(headless, eraser, canvas, bed.target, {20, 30}, {180, 160});
    results[mt] = bed.Snapshot();
  }
  EXPECT_EQ(results[0], results[1]);
}

}  // namespace
