/*
 * Checks the cell navigator's work on a tile map: sampling between cells, copying blocks, tiling
 * an image and filling. Positions for sampling are fixed-point numbers, while the other operations
 * cover whole blocks. A recurring concern is that tiles come into being only where paint is
 * written, so the tests count tiles as well as reading cells. Before cells are read straight from
 * the map, the navigator's tiles are released.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/PaintCellNav.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

// One cell in 16.16 fixed point.
constexpr int kOne = 65536;

CPaintCell Opaque(uint32_t rgb, uint16_t depth = 0) { return CPaintCell{0xFF000000u | rgb, depth, 0, 0}; }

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
  // Halfway between 5 and 6 the depth is (500 + 600) / 2 = 550. Neighbours outside the map count
  // as empty, so at 9.5 the depth is half of 900 and the alpha half of 255, rounded up to 0x80. At
  // -65537 both neighbours are outside.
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
  // The cell starts with nonzero values, so the sampler has to write the empty cell and can't just
  // return early.
  CPaintCell cell{1, 1, 1, 1};
  nav.SampleCell(150 * kOne, 150 * kOne, &cell);
  EXPECT_TRUE(cell.IsEmpty());
  EXPECT_EQ(CountTiles(map), 0);
  // Depth under a transparent colour is paint.
  PutCell(map, 10, 10, CPaintCell{0, 400, 0, 0});
  nav.SampleCell(10 * kOne, 10 * kOne, &cell);
  EXPECT_EQ(cell.depth, 400);
}

TEST(PaintCellBlockTransferTest, CopyTakesTheSmallerBlockAndClearsWhereTheSourceIsEmpty) {
  CPaintCellMap source(200, 200);
  PutCell(source, 5, 5, Opaque(0x123456));
  // This cell lies outside the 100 x 100 target and must be left out.
  PutCell(source, 150, 150, Opaque(0x654321));
  CPaintCellMap target(100, 100);
  PutCell(target, 6, 6, Opaque(0xABCDEF));
  CPaintCellNav to(&target), from(&source);
  EXPECT_EQ(to.CopyFrom(from), 0);
  to.ReleaseTiles();
  EXPECT_EQ(CellAt(target, 5, 5)->colour, 0xFF123456u);
  EXPECT_TRUE(CellAt(target, 6, 6)->IsEmpty());
  EXPECT_EQ(CountTiles(target), 1);

  CPaintCellMap blank(100, 100);
  CPaintCellNav none(&blank);
  EXPECT_EQ(to.CopyFrom(none), 0);
  to.ReleaseTiles();
  // The tile from the first copy is still there, but its cell has been overwritten with an empty
  // one.
  EXPECT_TRUE(CellAt(target, 5, 5)->IsEmpty());
  EXPECT_EQ(CountTiles(blank), 0);
}

TEST(PaintCellBlockTransferTest, TilingAnchorsPlaceTheImage) {
  CImage image(10, 1);
  CImNav pixels(&image);
  // The lowest byte of each pixel holds its image column, which the check below reads back.
  for (int x = 0; x < 10; ++x) pixels.GetRow(0)[x] = 0xFF000000u | x;
  struct Case {
    int width, anchor;
    std::vector<std::pair<int, uint32_t>> columns;  // map column, image column
  };
  // At width 14, anchor 4 puts image column 0 at map column 3, so map column 0 wraps round to
  // image column 7. Anchor 1 starts at map column 5, so 13 shows 8. At width 6, anchor 4 starts at
  // -1, and map column 0 shows image column 1.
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
  // White with zero alpha isn't paint, so copying it must create nothing.
  clearPixels.Fill(0x00FFFFFFu);
  nav.CopyImage(clearPixels);
  EXPECT_EQ(CountTiles(map), 0);

  nav.SetAlpha(0);
  EXPECT_EQ(CountTiles(map), 0);
  nav.SetAlpha(255);
  nav.ReleaseTiles();
  // 200 cells need two tiles of 128 each way, hence four.
  EXPECT_EQ(CountTiles(map), 4);
  EXPECT_EQ(CellAt(map, 199, 199)->colour, 0xFF000000u);

  const CPaintCell paint = Opaque(0x336699, 12);
  nav.FillCells(&paint);
  nav.SetAlpha(0);
  nav.ReleaseTiles();
  // Setting the alpha to 0 keeps the colour bits and the depth.
  EXPECT_EQ(CellAt(map, 3, 3)->colour, 0x00336699u);
  EXPECT_EQ(CellAt(map, 3, 3)->depth, 12);

  CImage out(200, 200);
  CImNav outPixels(&out);
  outPixels.Fill(0xFFFFFFFFu);
  // A null cell clears the map's cells but keeps its tiles; the white fill above shows that the
  // empties really are copied out.
  nav.FillCells(nullptr);
  nav.CopyColoursTo(outPixels);
  nav.ReleaseTiles();
  EXPECT_EQ(CountTiles(map), 4);
  EXPECT_TRUE(CellAt(map, 150, 150)->IsEmpty());
  EXPECT_EQ(outPixels.GetRow(150)[150], 0u);
}

}  // namespace
