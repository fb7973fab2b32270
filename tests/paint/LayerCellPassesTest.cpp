/*
 * Tests the passes that walk a layer's cells: hit testing, wet flags, raising depth from a grain
 * image and cutting out an alpha mask. Each test writes a few cells straight into the paint map,
 * runs a pass on the layer and reads the cells or the mask back. Cells hold colour, depth,
 * wetShine and metallic, and the passes differ in which of these make a cell count as paint. Tiles
 * exist only where something was written, so wide layers also cover the case of missing tiles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

// Answers what the content transform would, so that a hit shows.
class CPickedLayer : public CLayer {
 public:
  int BeginContentTransform() override { return 7; }
};

void Fill(CLayer& layer, CPaintCell cell) {
  for (int y = 0; y < layer.GetHeight(); ++y) {
    for (int x = 0; x < layer.GetWidth(); ++x) PutCell(*layer.GetPaintCellMap(), x, y, cell);
  }
}

CPaintCell Cell(CLayer& layer, int x, int y) { return *CellAt(*layer.GetPaintCellMap(), x, y); }

// The grain is a single row as wide as the vector, so every row of the layer is expected to show
// the same relief.
void SetGrain(CLayer& layer, std::vector<uint8_t> row, float depth) {
  CImage8 grain(static_cast<int>(row.size()), 1);
  CImNav8 nav(&grain);
  std::copy(row.begin(), row.end(), nav.GetRow(0));
  layer.SetGrainImage(&grain);
  layer.SetGrainDepth(depth);
  layer.SetGrainScale(0.5f);
}

std::vector<int> RowDepths(CLayer& layer, int y) {
  std::vector<int> depths;
  for (int x = 0; x < layer.GetWidth(); ++x) depths.push_back(Cell(layer, x, y).depth);
  return depths;
}

TEST(LayerCellPassesTest, HitTestAnswersThroughTheContentTransformOverPaint) {
  CPickedLayer layer;
  layer.Resize(200, 10);
  // This cell has alpha 0 and counts as paint by its depth of 5; the next one has depth 0 and
  // counts by its alpha.
  PutCell(*layer.GetPaintCellMap(), 3, 3, {0x00FFFFFFu, 5, 0, 0});
  PutCell(*layer.GetPaintCellMap(), 199, 9, {0xFF000000u, 0, 0, 0});
  struct SCase {
    float x, y;
    int expected;
  } cases[] = {
      {-0.5f, 3.0f, 2}, {3.0f, -0.1f, 2}, {3.4f, 2.6f, 7}, {4.0f, 3.0f, 2},
      {150.0f, 3.0f, 2}, {199.0f, 9.0f, 7}, {199.6f, 9.0f, 2}, {200.0f, 9.0f, 2},
      // A point that is no number lies nowhere on the layer.
      {NAN, 3.0f, 2}, {3.0f, NAN, 2}, {NAN, NAN, 2},
  };
  // Points go to the nearest cell: (3.4, 2.6) reaches the painted cell (3, 3) and answers 7, while
  // x = 199.6 rounds to 200, past the last column, and answers 2.
  for (const SCase& c : cases) {
    EXPECT_EQ(layer.HitTest({c.x, c.y}), c.expected) << c.x << ", " << c.y;
  }
  // Without the override a hit answers 0, which shows that the 7 above came from
  // BeginContentTransform and not from the cell.
  CLayer plain;
  plain.Resize(10, 10);
  PutCell(*plain.GetPaintCellMap(), 1, 1, {0xFF000000u, 0, 0, 0});
  EXPECT_EQ(plain.HitTest({1.0f, 1.0f}), 0);
}

TEST(LayerCellPassesTest, WetFlagsClearEverywhereAndSetOnlyOnPaint) {
  CLayer layer;
  layer.Resize(3, 1);
  PutCell(*layer.GetPaintCellMap(), 0, 0, {0xFF102030u, 0, 0x15, 0});
  PutCell(*layer.GetPaintCellMap(), 1, 0, {0x00102030u, 0, 0, 0});
  PutCell(*layer.GetPaintCellMap(), 2, 0, {0x00000000u, 4, 0x14, 0});
  // Clearing drops the lowest bit and keeps the rest of wetShine: 0x15 becomes 0x14.
  EXPECT_EQ(layer.ClearWetFlags(), 0);
  EXPECT_EQ(Cell(layer, 0, 0).wetShine, 0x14);
  // Alpha or depth makes a cell painted. Cell 1 has colour bits but neither of them and stays at
  // 0, while cell 2 has just a depth of 4 and goes from 0x14 to 0x15.
  EXPECT_EQ(layer.SetWetOnPaintedCells(), 0);
  EXPECT_EQ(Cell(layer, 0, 0).wetShine, 0x15);
  EXPECT_EQ(Cell(layer, 1, 0).wetShine, 0);
  EXPECT_EQ(Cell(layer, 2, 0).wetShine, 0x15);
}

TEST(LayerCellPassesTest, RaiseFromGrainLeavesALayerThatIsNotNearlyOpaque) {
  CLayer layer;
  layer.Resize(4, 2);
  Fill(layer, {0xFF336699u, 7, 0, 9});
  // One cell of alpha 0xFC is enough to keep the whole layer unchanged, still with result 0. The
  // next test passes with 0xFD, so the limit lies between the two.
  PutCell(*layer.GetPaintCellMap(), 2, 1, {0xFC336699u, 7, 0, 9});
  EXPECT_EQ(layer.RaiseFromGrain(60), 0);
  EXPECT_EQ(Cell(layer, 0, 0).depth, 7);
  EXPECT_EQ(Cell(layer, 0, 0).metallic, 9);

  // A tile that is missing counts as transparent.
  CLayer partial;
  partial.Resize(200, 1);
  PutCell(*partial.GetPaintCellMap(), 0, 0, {0xFF336699u, 7, 0, 9});
  EXPECT_EQ(partial.RaiseFromGrain(60), 0);
  EXPECT_EQ(Cell(partial, 0, 0).depth, 7);
}

TEST(LayerCellPassesTest, RaiseFromGrainWithoutGrainGivesTheDepthWetAndShiny) {
  CLayer layer;
  layer.Resize(3, 2);
  Fill(layer, {0xFD336699u, 7, 0, 9});
  PutCell(*layer.GetPaintCellMap(), 1, 1, {0xFF336699u, 900, 0, 9});
  EXPECT_EQ(layer.RaiseFromGrain(60), 0);
  // The pass raises cells and does not lower them: 7 becomes 60, but 900 is already deeper and
  // stays. The second run, at 100, shows the same.
  EXPECT_EQ(RowDepths(layer, 1), (std::vector<int>{60, 900, 60}));
  EXPECT_EQ(Cell(layer, 0, 0).wetShine, 251);
  EXPECT_EQ(Cell(layer, 0, 0).metallic, 0);

  // A grain image that lost its pixels counts as none.
  SetGrain(layer, {200, 0}, 0.5f);
  layer.GetGrainImage()->FreePixels();
  EXPECT_EQ(layer.RaiseFromGrain(100), 0);
  EXPECT_EQ(RowDepths(layer, 1), (std::vector<int>{100, 900, 100}));
}

TEST(LayerCellPassesTest, RaiseFromGrainAddsTheReliefRepeatingAcrossTheLayer) {
  struct SCase {
    std::vector<uint8_t> grain;
    float grainDepth;
    int depth;
    std::vector<int> expected;
  } cases[] = {
      // k = 256: the brightest pixel 200 is the offset; grain 200 gives the
      // depth itself, grain 0 the depth + 200.
      {{200, 0}, 0.5f, 60, {60, 260, 60, 260, 60}},
      // k = -256: no offset, the relief inverted.
      {{0, 255}, -0.5f, 60, {315, 60, 315, 60, 315}},
      // Deep paint stops at the deepest a cell holds instead of wrapping.
      {{200, 0}, 0.5f, 65500, {65500, 65535, 65500, 65535, 65500}},
  };
  // Five cells over a grain of two make the last column begin a new repeat. In the third case
  // 65500 + 200 would be 65700, so the cell is held at 65535.
  for (const SCase& c : cases) {
    CLayer layer;
    layer.Resize(5, 3);
    Fill(layer, {0xFF336699u, 0, 0, 9});
    SetGrain(layer, c.grain, c.grainDepth);
    EXPECT_EQ(layer.RaiseFromGrain(c.depth), 0);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(RowDepths(layer, y), c.expected) << c.depth;
    EXPECT_EQ(Cell(layer, 4, 2).wetShine, 251);
  }
}

TEST(LayerCellPassesTest, AlphaMaskCoversThePaintWidenedByTheMargin) {
  CLayer layer;
  layer.Resize(300, 40);
  // Nothing is painted yet, so there is no box to cover and no mask.
  EXPECT_EQ(layer.ExtractAlphaMask(2, nullptr), nullptr);
  PutCell(*layer.GetPaintCellMap(), 10, 20, {0x9A000000u, 0, 0, 0});
  // Depth without alpha does not widen the mask. The box is the one cell at (10, 20) plus 2 on
  // each side, so it starts at (8, 18) and measures 1 + 2 * 2 = 5; counting this cell would make
  // it 6.
  PutCell(*layer.GetPaintCellMap(), 11, 21, {0x00FFFFFFu, 50, 0, 0});

  tCPoint origin;
  // The caller owns the returned image, hence the unique_ptr here and the reset further down.
  std::unique_ptr<CImage8> mask(layer.ExtractAlphaMask(2, &origin));
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(origin, tCPoint(8, 18));
  ASSERT_EQ(mask->GetWidth(), 5);
  ASSERT_EQ(mask->GetHeight(), 5);
  {
    CImNav8 nav(mask.get());
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) EXPECT_EQ(nav.GetRow(y)[x], x == 2 && y == 2 ? 0x9A : 0);
    }
  }

  // A negative margin counts as none; the box spans tiles.
  PutCell(*layer.GetPaintCellMap(), 250, 30, {0x40000000u, 0, 0, 0});
  mask.reset(layer.ExtractAlphaMask(-3, &origin));
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(origin, tCPoint(10, 20));
  // Columns 10 to 250 give 250 - 10 + 1 = 241, and rows 20 to 30 give 11.
  EXPECT_EQ(mask->GetWidth(), 241);
  EXPECT_EQ(mask->GetHeight(), 11);
  CImNav8 wide(mask.get());
  EXPECT_EQ(wide.GetRow(10)[240], 0x40);
  EXPECT_EQ(wide.GetRow(0)[0], 0x9A);

  // A margin that takes the size past an int gives no mask.
  EXPECT_EQ(layer.ExtractAlphaMask(1 << 30, &origin), nullptr);

  // Neither does a mask there is no memory for.
  AllocationFailure noMemory;
  // The failure stays in force until the end of the test, so this check comes last; the same
  // margin gave a mask earlier.
  EXPECT_EQ(layer.ExtractAlphaMask(2, &origin), nullptr);
}

}  // namespace
