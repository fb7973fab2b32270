/*
 * Drives CPaintCellNav over small maps and images whose results can be worked out by hand, then
 * checks single cells and tile counts. Cells are painted straight into a map or through a nav, a
 * nav samples, copies, tiles, fills or resamples them, and the map is read back. Where a nav has
 * written, its tiles are released before CellAt looks at the map. The last tests leave the nav
 * aside and check how a map resizes its content and finds the bounds of its paint. Calls that can
 * fail return 0 on success, and 6 in the failures tried here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/ResizeRequest.h"
#include "paint/cells/PaintCellNav.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

// One cell in the sampler's positions, which carry 16 bits of fraction: 5 * kOne + 0x8000 is
// halfway between cells 5 and 6.
constexpr int kOne = 65536;

CPaintCell Opaque(uint32_t rgb, uint16_t depth = 0) { return CPaintCell{0xFF000000u | rgb, depth, 0, 0}; }

// Outside the map counts as transparent, so a sample near the border blends with nothing. Position
// -1 gives column 0 a weight of 255/256, hence alpha 0xFE; 9.5 takes half of column 9, hence alpha
// 0x80 and depth 450 from 900. At -65537 both neighbours, columns -2 and -1, are outside. Only the
// top 8 bits of the fraction count, so 0x00FF changes nothing.
TEST(PaintCellSamplerTest, PositionsPickTheirNeighboursAndFadeAtTheBorder) {
  CPaintCellMap map(10, 4);
  for (int x = 0; x < 10; ++x) PutCell(map, x, 0, Opaque(x * 0x10, uint16_t(x * 100)));
  CPaintCellNav nav(&map);
  struct Case {
    const char* what;
    int u;
    uint32_t alpha;
    uint16_t depth;
  };
  const Case cases[] = {
      {"cell 5", 5 * kOne, 0xFF, 500},
      {"halfway 5 and 6", 5 * kOne + 0x8000, 0xFF, 550},
      {"low bits ignored", 5 * kOne + 0x00FF, 0xFF, 500},
      {"just left of column 0", -1, 0xFE, 0},
      {"two columns left", -65537, 0, 0},
      {"halfway into the last column's fade", 9 * kOne + 0x8000, 0x80, 450},
      {"past the last column", 10 * kOne, 0, 0},
  };
  for (const Case& c : cases) {
    CPaintCell cell;
    nav.SampleCell(c.u, 0, &cell);
    EXPECT_EQ(cell.colour >> 24, c.alpha) << c.what;
    EXPECT_EQ(cell.depth, c.depth) << c.what;
    PixelARGB colour = 1;
    nav.SampleColour(c.u, 0, &colour);
    EXPECT_EQ(colour >> 24, c.alpha) << c.what;
  }
}

TEST(PaintCellSamplerTest, EmptyNeighboursGiveTheEmptyCellAndCreateNoTiles) {
  CPaintCellMap map(300, 300);
  CPaintCellNav nav(&map);
  // Starts out non-empty, so the check below shows that the sampler itself wrote the empty cell.
  CPaintCell cell{1, 1, 1, 1};
  nav.SampleCell(150 * kOne, 150 * kOne, &cell);
  EXPECT_TRUE(cell.IsEmpty());
  EXPECT_EQ(CountTiles(map), 0);
  // Depth under a transparent colour is paint.
  PutCell(map, 10, 10, CPaintCell{0, 400, 0, 0});
  // Alpha 0 alone must not make the sampler treat a neighbour as empty, or this depth would be
  // lost.
  nav.SampleCell(10 * kOne, 10 * kOne, &cell);
  EXPECT_EQ(cell.depth, 400);
}

// Only the 100 by 100 cells both maps share are copied, so the source's cell at 150, 150 has no
// place to go. Cell 6, 6 is painted in the target but empty in the source, and the copy must clear
// it rather than leave it.
TEST(PaintCellBlockTransferTest, CopyTakesTheSmallerBlockAndClearsWhereTheSourceIsEmpty) {
  CPaintCellMap source(200, 200);
  PutCell(source, 5, 5, Opaque(0x123456));
  PutCell(source, 150, 150, Opaque(0x654321));
  CPaintCellMap target(100, 100);
  PutCell(target, 6, 6, Opaque(0xABCDEF));
  CPaintCellNav to(&target), from(&source);
  EXPECT_EQ(to.CopyFrom(from), 0);
  to.ReleaseTiles();
  EXPECT_EQ(CellAt(target, 5, 5)->colour, 0xFF123456u);
  EXPECT_TRUE(CellAt(target, 6, 6)->IsEmpty());
  EXPECT_EQ(CountTiles(target), 1);

  // A source with no tiles at all clears the target too, and reading it must not create tiles in
  // it.
  CPaintCellMap blank(100, 100);
  CPaintCellNav none(&blank);
  EXPECT_EQ(to.CopyFrom(none), 0);
  to.ReleaseTiles();
  EXPECT_TRUE(CellAt(target, 5, 5)->IsEmpty());
  EXPECT_EQ(CountTiles(blank), 0);
}

TEST(PaintCellBlockTransferTest, TilingAnchorsPlaceTheImage) {
  CImage image(10, 1);
  CImNav pixels(&image);
  // Each pixel's low byte is its own column, so a cell read back names the image column it came
  // from.
  for (int x = 0; x < 10; ++x) pixels.GetRow(0)[x] = 0xFF000000u | x;
  struct Case {
    int width, anchor;
    std::vector<std::pair<int, uint32_t>> columns;  // map column, image column
  };
  // At width 14, anchor 4 puts image column 0 on map column 3, so map column 0 wraps round to 7.
  // At width 6 the image starts at -1, so map column 0 shows 1. Anchor 1 starts it at 5, giving 13
  // - 5 = 8; anchor 0 starts it at 0, and column 13 wraps to 3. Row 1 is checked although the
  // image has one row, so rows repeat as well.
  const Case cases[] = {
      {14, 4, {{0, 7}, {1, 8}, {2, 9}, {3, 0}}},
      {14, 1, {{13, 8}}},
      {6, 4, {{0, 1}}},
      {14, 0, {{0, 0}, {13, 3}}},
  };
  for (const Case& c : cases) {
    CPaintCellMap map(c.width, 2);
    CPaintCellNav nav(&map);
    ASSERT_EQ(nav.TileImage(pixels, c.anchor), 0);
    nav.ReleaseTiles();
    for (const auto& [column, imageColumn] : c.columns)
      EXPECT_EQ(CellAt(map, column, 1)->colour & 0xFF, imageColumn)
          << "anchor " << c.anchor << " width " << c.width << " column " << column;
  }
  // Tiling an image without pixels fails with 6, whereas resampling one succeeds and paints
  // nothing.
  CImage empty;
  CImNav nothing(&empty);
  CPaintCellMap map(4, 4);
  CPaintCellNav nav(&map);
  EXPECT_EQ(nav.TileImage(nothing, 0), 6);
}

TEST(PaintCellBlockTransferTest, ImagesAlphaAndFillsCreateTilesOnlyForPaint) {
  CPaintCellMap map(200, 200);
  CPaintCellNav nav(&map);
  CImage clear(200, 200);
  CImNav clearPixels(&clear);
  // White under alpha 0: colour without coverage is not paint, so copying it creates no tiles.
  clearPixels.Fill(0x00FFFFFFu);
  nav.CopyImage(clearPixels);
  EXPECT_EQ(CountTiles(map), 0);

  nav.SetAlpha(0);
  EXPECT_EQ(CountTiles(map), 0);
  // Raising the alpha makes paint everywhere, so all 2 by 2 tiles of a 200 by 200 map appear,
  // holding opaque black.
  nav.SetAlpha(255);
  nav.ReleaseTiles();
  EXPECT_EQ(CountTiles(map), 4);
  EXPECT_EQ(CellAt(map, 199, 199)->colour, 0xFF000000u);

  const CPaintCell paint = Opaque(0x336699, 12);
  nav.FillCells(&paint);
  // Only the alpha byte changes; the colour and depth under it stay.
  nav.SetAlpha(0);
  nav.ReleaseTiles();
  EXPECT_EQ(CellAt(map, 3, 3)->colour, 0x00336699u);
  EXPECT_EQ(CellAt(map, 3, 3)->depth, 12);

  CImage out(200, 200);
  CImNav outPixels(&out);
  // White beforehand, so the zero read at the end shows that empty cells are written out and not
  // skipped.
  outPixels.Fill(0xFFFFFFFFu);
  // A null cell empties the cells but keeps their tiles, so the count stays at 4.
  nav.FillCells(nullptr);
  nav.CopyColoursTo(outPixels);
  nav.ReleaseTiles();
  EXPECT_EQ(CountTiles(map), 4);
  EXPECT_TRUE(CellAt(map, 150, 150)->IsEmpty());
  EXPECT_EQ(outPixels.GetRow(150)[150], 0u);
}

}  // namespace

namespace {

// The expected depths put column c at source position step - 1 + c * step. Enlarged by 2 the step
// is 0.5, so column 2 sits at 0.5 and gets depth 50; at step 1.5 the positions are 0.5, 2, 3.5 and
// 5. From step 2 on each target cell is the mean of its box, so 0 and 100 give 50.
TEST(PaintCellResamplingTest, ScalesByInterpolationBelowTwoAndBoxesFromTwo) {
  CPaintCellMap source(6, 1);
  for (int x = 0; x < 6; ++x) PutCell(source, x, 0, Opaque(0, uint16_t(x * 100)));
  struct Case {
    const char* what;
    int width;
    std::vector<uint16_t> depths;
  };
  const Case cases[] = {
      {"scale 1", 6, {0, 100, 200, 300, 400, 500}},
      // Column 0 repeats the border, 1 is source 0, 2 halfway.
      {"enlarged 2", 12, {0, 0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500}},
      {"shrunk 2", 3, {50, 250, 450}},
      // Step 1.5 starts at source 0.5.
      {"shrunk 1.5", 4, {50, 200, 350, 500}},
  };
  for (const Case& c : cases) {
    CPaintCellMap target(c.width, 1);
    CPaintCellNav to(&target), from(&source);
    ASSERT_EQ(to.ResampleFrom(from, 1), 0);
    to.ReleaseTiles();
    for (int x = 0; x < c.width; ++x) EXPECT_EQ(CellAt(target, x, 0)->depth, c.depths[x]) << c.what << " " << x;
  }
  CPaintCellMap nothing;
  CPaintCellNav none(&nothing), from(&source);
  EXPECT_EQ(none.ResampleFrom(from, 1), 6);
}

TEST(PaintCellResamplingTest, LargeBoxesAndStepsUseSixtyFourBits) {
  // 33000 x 65536 passes 32 bits: the step of a source that wide.
  // Red, then blue from the middle on: the outer boxes take one each.
  CImage wide(33000, 1);
  // 33000 * 65536 is 2162688000, above the largest signed 32-bit value. Each of the three boxes
  // spans 11000 columns: the first ends before the change at 16500 and the last starts at 22000.
  // The middle box mixes both colours and is not checked.
  CImNav widePixels(&wide);
  for (int x = 0; x < 33000; ++x) widePixels.GetRow(0)[x] = x < 16500 ? 0xFFFF0000u : 0xFF0000FFu;
  CPaintCellMap narrow(3, 1);
  CPaintCellNav into(&narrow);
  ASSERT_EQ(into.ResampleImage(widePixels), 0);
  into.ReleaseTiles();
  EXPECT_EQ(CellAt(narrow, 0, 0)->colour, 0xFFFF0000u);
  EXPECT_EQ(CellAt(narrow, 2, 0)->colour, 0xFF0000FFu);

  // Boxes of 300 x 300 opaque white cells: each sum of red passes 32 bits.
  CPaintCellMap source(600, 600);
  // Weighted by alpha, the red of one box adds up to 90000 * 255 * 255 = 5852250000, more than 32
  // bits hold.
  CPaintCellNav fill(&source);
  const CPaintCell white = Opaque(0xFFFFFF, 0);
  fill.FillCells(&white);
  fill.ReleaseTiles();
  CPaintCellMap target(2, 2);
  CPaintCellNav to(&target), from(&source);
  ASSERT_EQ(to.ResampleFrom(from, 0), 0);
  to.ReleaseTiles();
  EXPECT_EQ(CellAt(target, 1, 1)->colour, 0xFFFFFFFFu);
}

TEST(PaintCellResamplingTest, ImagesScaleWithLinearWeightsAndFadeTheirLastColumn) {
  struct Case {
    const char* what;
    int imageWidth, imageHeight;
    std::vector<PixelARGB> pixels;
    int width, height;
    std::vector<PixelARGB> cells;  // column 0 of every row, or row 0
  };
  // In the last-column case the step is 2/3, so row 1 sits a third of the way to the transparent
  // pixel and keeps 255 * 2/3 = 0xAA of alpha. In the shrunk case one opaque red and one clear
  // pixel halve the alpha to 0x7F, but the red stays full because the clear pixel has no weight.
  const Case cases[] = {
      {"scale 1", 3, 1, {0xFF000001u, 0xFF000002u, 0x80000003u}, 3, 1,
       {0xFF000001u, 0xFF000002u, 0x80000003u}},
      // Column 0 repeats the border, 1 is pixel 0, 2 halfway, 3 the last.
      {"enlarged 2", 2, 1, {0xFF000000u, 0xFF0000FFu}, 4, 1,
       {0xFF000000u, 0xFF000000u, 0xFF00007Fu, 0xFF0000FFu}},
      // Opaque red over transparent black in the last column: the black
      // takes the red, so only the alpha falls.
      {"last column", 1, 2, {0xFFFF0000u, 0u}, 1, 3, {0xFFFF0000u, 0xAAFF0000u, 0x00FF0000u}},
      // Boxes weigh colour by coverage.
      {"shrunk 2", 4, 1, {0xFFFF0000u, 0x00000000u, 0xFF0000FFu, 0xFF0000FFu}, 2, 1,
       {0x7FFF0000u, 0xFF0000FFu}},
  };
  for (const Case& c : cases) {
    CImage image(c.imageWidth, c.imageHeight);
    CImNav pixels(&image);
    for (int i = 0; i < c.imageWidth * c.imageHeight; ++i)
      pixels.GetRow(i / c.imageWidth)[i % c.imageWidth] = c.pixels[i];
    CPaintCellMap map(c.width, c.height);
    CPaintCellNav nav(&map);
    ASSERT_EQ(nav.ResampleImage(pixels), 0) << c.what;
    nav.ReleaseTiles();
    for (size_t i = 0; i < c.cells.size(); ++i) {
      // A case is either one row or one column, so the index runs along x when the height is 1 and
      // along y otherwise.
      const int x = c.height == 1 ? static_cast<int>(i) : 0;
      const int y = c.height == 1 ? 0 : static_cast<int>(i);
      const CPaintCell* cell = CellAt(map, x, y);
      ASSERT_NE(cell, nullptr) << c.what;
      EXPECT_EQ(cell->colour, c.cells[i]) << c.what << " " << i;
      // An image carries colour only, so everything else in the cell must be zero.
      EXPECT_EQ(cell->GetSecondWord(), 0u) << c.what;
    }
  }
}

// A clear image and one without pixels both count as success and leave no tiles behind. Only the
// target lacking a size makes the call fail.
TEST(PaintCellResamplingTest, ImagesWithoutPixelsOrCoverageLeaveTheMapWithoutTiles) {
  CImage clear(200, 200);
  CImNav clearPixels(&clear);
  clearPixels.Fill(0x00FFFFFFu);
  CPaintCellMap map(300, 300);
  CPaintCellNav nav(&map);
  EXPECT_EQ(nav.ResampleImage(clearPixels), 0);
  CImage empty;
  CImNav none(&empty);
  EXPECT_EQ(nav.ResampleImage(none), 0);
  EXPECT_EQ(CountTiles(map), 0);
  CPaintCellMap nothing;
  CPaintCellNav unsized(&nothing);
  EXPECT_EQ(unsized.ResampleImage(clearPixels), 6);
}

TEST(PaintCellMapResizeTest, OffsetsPlaceTheOldContent) {
  struct Case {
    int from, to, offset, oldCell, newCell;
  };
  // A cell lands at its old position plus the offset: 99 + 100 = 199, and 249 - 150 = 99.
  const Case cases[] = {{100, 300, 100, 0, 100}, {100, 300, 100, 99, 199}, {300, 100, -150, 150, 0},
                        {300, 100, -150, 249, 99}};
  for (const Case& c : cases) {
    CPaintCellMap map(c.from, c.from);
    PutCell(map, c.oldCell, c.oldCell, Opaque(0x445566));
    SResizeRequest request;
    request.width = request.height = c.to;
    request.offsetX = request.offsetY = c.offset;
    ASSERT_EQ(map.ResizeContent(request), 0);
    EXPECT_EQ(map.GetBounds(), tCRect(0, 0, c.to, c.to));
    // Content bounds include their last cell, so a single cell has equal left and right; GetBounds
    // above ends one past the last cell.
    EXPECT_EQ(map.GetContentBounds(nullptr), tCRect(c.newCell, c.newCell, c.newCell, c.newCell))
        << c.from << " to " << c.to << " cell " << c.oldCell;
  }
  CPaintCellMap map(10, 10);
  PutCell(map, 1, 1, Opaque(1));
  SResizeRequest away;
  away.width = away.height = 10;
  // Cell 1 would move to column 51, outside the width of 11, so no paint remains and the bounds
  // are all -1.
  away.offsetX = 50;
  away.width = 11;
  ASSERT_EQ(map.ResizeContent(away), 0);
  EXPECT_EQ(map.GetContentBounds(nullptr), tCRect(-1, -1, -1, -1));
  away.width = -1;
  EXPECT_EQ(map.ResizeContent(away), 6);
}

TEST(PaintCellMapResizeTest, ContentBoundsLeaveOutUnselectedCells) {
  CPaintCellMap map(50, 50);
  PutCell(map, 10, 20, Opaque(1));
  PutCell(map, 30, 40, Opaque(2));
  CImage16 mask(50, 50);
  // A mask value of 0xFF00 leaves a cell out and 0 selects it. Zeroing columns 0 to 19 and rows 0
  // to 29 therefore brings in the cell at 10, 20 but not the one at 30, 40.
  CImNav16(&mask).Fill(0xFF00);
  EXPECT_EQ(map.GetContentBounds(&mask), tCRect(-1, -1, -1, -1));
  const tCRect selected{0, 0, 20, 30};
  CImNav16(&mask, &selected).Fill(0);
  EXPECT_EQ(map.GetContentBounds(&mask), tCRect(10, 20, 10, 20));
  EXPECT_EQ(map.GetContentBounds(nullptr), tCRect(10, 20, 30, 40));
  // A mask whose size differs from the map's is ignored, as if none were given.
  CImage16 other(10, 10);
  EXPECT_EQ(map.GetContentBounds(&other), tCRect(10, 20, 30, 40));
}

}  // namespace
