/*
 * Checks the cursors that walk a paint map made of 128 x 128 cell tiles, any of which may be
 * missing. A nav clips its rectangle to the map, is placed by a seek, and then hands out or writes
 * one cell a call, moving right across tile edges. Its create argument decides whether a missing
 * tile is made or reported as null. Coverage lies in tiles of its own, which the paint tile count
 * leaves out. The last tests fill and sample a single tile without a map.
 */
#include "paint/cells/PaintCellNav.h"

#include <gtest/gtest.h>

#include "paint/cells/PaintCellTileNav.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

TEST(PaintCellNavTest, RectangleIsClippedToTheMap) {
  CPaintCellMap map(300, 200);
  CPaintCellNav whole(&map);
  EXPECT_EQ(whole.GetRect(), tCRect(0, 0, 300, 200));
  const tCRect partly(250, -10, 400, 50);
  CPaintCellNav clipped(&map, &partly);
  EXPECT_EQ(clipped.GetRect(), tCRect(250, 0, 300, 50));
  const tCRect outside(500, 500, 600, 600);
  CPaintCellNav none(&map, &outside);
  // A rectangle wholly off the map may clip to a zero or a negative width, so an emptiness test
  // has to be <= 0.
  EXPECT_LE(none.GetWidth(), 0);
}

TEST(PaintCellNavTest, ReadingCrossesTilesWithoutCreatingAny) {
  CPaintCellMap map(400, 200);
  PutCell(map, 128, 7, {0xFF000080u, 0, 0, 0});
  PutCell(map, 299, 7, {0xFF000099u, 0, 0, 0});
  // Keeps the tile that starts at column 384 present; without it columns 384..399 would be null
  // too, and the count below would be 44, not 28.
  PutCell(map, 390, 7, {0xFF0000AAu, 0, 0, 0});
  const tCRect rect(100, 0, 400, 10);
  CPaintCellNav nav(&map, &rect);
  nav.Seek(0, 7, 0);
  int nulls = 0;
  for (int col = 0; col < nav.GetWidth(); ++col) {
    CPaintCell* cell = nav.NextCell(0);
    if (!cell) {
      ++nulls;
      continue;
    }
    const int x = 100 + col;
    if (x == 128) {
      EXPECT_EQ(cell->colour, 0xFF000080u);
    } else if (x == 299) {
      EXPECT_EQ(cell->colour, 0xFF000099u);
    }
  }
  // Cells 100..127 lie in the missing first tile.
  EXPECT_EQ(nulls, 28);
  EXPECT_EQ(CountTiles(map), 3);
}

TEST(PaintCellNavTest, WritingWithCreateMakesTilesAlongTheRow) {
  CPaintCellMap map(400, 200);
  CPaintCellNav nav(&map);
  nav.Seek(120, 3, 1);
  for (int x = 120; x < 140; ++x) nav.NextCell(1)->depth = static_cast<uint16_t>(x);
  EXPECT_EQ(CountTiles(map), 2);
  EXPECT_EQ(CellAt(map, 127, 3)->depth, 127);
  EXPECT_EQ(CellAt(map, 128, 3)->depth, 128);
  EXPECT_EQ(CellAt(map, 139, 3)->depth, 139);
}

TEST(PaintCellNavTest, TransitCursorWalksItsOwnTiles) {
  CPaintCellMap map(300, 200);
  CPaintCellNav nav(&map);
  nav.SeekTransit(126, 130, 1);
  for (int i = 0; i < 4; ++i) *nav.NextTransitValue(1) = static_cast<uint16_t>(1000 + i);
  EXPECT_EQ(CountTiles(map), 0);
  EXPECT_TRUE(map.IsTransitUsed());
  // A second release in a row must be harmless, and the values written must outlive both, since
  // another nav reads them next.
  nav.ReleaseTiles();
  nav.ReleaseTiles();
  CPaintCellNav reader(&map);
  reader.SeekTransit(127, 130, 0);
  EXPECT_EQ(*reader.NextTransitValue(0), 1001);
  EXPECT_EQ(*reader.NextTransitValue(0), 1002);  // element 0 of the next tile's row
  EXPECT_EQ(*reader.NextTransitValue(0), 1003);
}

TEST(PaintCellNavTest, CombinedWalkKeepsCellAndCoverageTogether) {
  CPaintCellMap map(300, 200);
  PutCoverage(map, 127, 9, 500);
  PutCoverage(map, 128, 9, 600);
  PutCell(map, 128, 9, {0xFF000001u, 0, 0, 0});
  CPaintCellNav nav(&map);
  nav.SeekWithTransit(126, 9, 0);
  uint16_t* coverage = nullptr;
  EXPECT_EQ(nav.NextCellWithTransit(0, &coverage), nullptr);  // no paint tile 0
  ASSERT_NE(coverage, nullptr);
  EXPECT_EQ(*coverage, 0);
  // A null cell still moves both cursors on: the calls read columns 126, 127 and 128, so the paint
  // at 128 meets its own coverage.
  EXPECT_EQ(nav.NextCellWithTransit(0, &coverage), nullptr);
  EXPECT_EQ(*coverage, 500);
  CPaintCell* cell = nav.NextCellWithTransit(0, &coverage);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->colour, 0xFF000001u);
  EXPECT_EQ(*coverage, 600);
  EXPECT_EQ(CountTiles(map), 1);
}

TEST(PaintCellNavTest, WriteChannelValueCreatesTilesOnlyForPaint) {
  // Colour counts as paint by its alpha: 0x00FF0000 makes no tile in channel 0, though the same
  // value does in channel 3.
  struct Case {
    uint32_t value;
    int channel;
    bool createsTile;
  } cases[] = {{0x00FF0000u, 0, false}, {0, 1, false},  {0x01000000u, 0, true},
               {1, 1, true},            {1, 2, true},   {0x00FF0000u, 3, true}};
  for (const Case& c : cases) {
    CPaintCellMap map(300, 200);
    CPaintCellNav nav(&map);
    nav.Seek(10, 20, 0);
    nav.WriteChannelValue(c.value, c.channel);
    EXPECT_EQ(CountTiles(map), c.createsTile ? 1 : 0) << c.value << " channel " << c.channel;
  }
}

TEST(PaintCellNavTest, WriteChannelValueFillsOneFieldAcrossTiles) {
  CPaintCellMap map(300, 200);
  PutCell(map, 126, 4, {0xFF112233u, 9, 0x03, 5});
  CPaintCellNav nav(&map);
  nav.Seek(126, 4, 0);
  nav.WriteChannelValue(0x00FFFFFFu, 3);  // shine 254, wet bit kept
  nav.WriteChannelValue(0, 3);            // existing tile: written although empty
  nav.WriteChannelValue(0, 3);            // next tile missing: dropped
  nav.WriteChannelValue(77, 4);           // creates it
  EXPECT_EQ(CellAt(map, 126, 4)->wetShine, 0xFF);
  EXPECT_EQ(CellAt(map, 126, 4)->colour, 0xFF112233u);
  EXPECT_EQ(CellAt(map, 127, 4)->wetShine, 0);
  // The dropped write still used up column 128, so 77 landed in 129.
  ASSERT_NE(CellAt(map, 129, 4), nullptr);
  EXPECT_EQ(CellAt(map, 129, 4)->metallic, 77);
  EXPECT_EQ(CellAt(map, 128, 4)->GetSecondWord(), 0u);

  nav.Seek(0, 50, 0);
  nav.WriteChannelValue(0x10FF0000u, 0);
  nav.WriteChannelValue(0x12345, 1);
  nav.WriteChannelValue(3, 2);
  EXPECT_EQ(CellAt(map, 0, 50)->colour, 0x10FF0000u);
  // Depth keeps the low 16 bits of 0x12345.
  EXPECT_EQ(CellAt(map, 1, 50)->depth, 0x2345);
  EXPECT_EQ(CellAt(map, 2, 50)->wetShine, 1);
}

TEST(PaintCellTileNavTest, FillsAndSamplesColour) {
  CPaintCellMap::CPaintCellTile tile;
  const tCRect corner(0, 0, 2, 2);
  {
    CPaintCellMap::CPaintCellTileNav nav(&tile, &corner);
    ASSERT_TRUE(nav.IsValid());
    nav.Fill({0xFFFF0000u, 5, 0, 0});
  }
  // Index 129 is row 1, column 1, inside the filled corner; index 2 is row 0, column 2, just
  // outside it.
  EXPECT_EQ(tile.GetCells()[129].depth, 5);
  EXPECT_EQ(tile.GetCells()[2].depth, 0);

  CPaintCellMap::CPaintCellTileNav nav(&tile);
  const struct {
    // Positions are 16.16 fixed point: 0x18000 is 1.5, half-way from filled column 1 to empty
    // column 2, so alpha halves to 0x80 while red stays 0xFF. -0x10001 falls in column -2, whose
    // right neighbour is still off the tile.
    int x, y;
    PixelARGB expected;
  } cases[] = {
      {0, 0, 0xFFFF0000u},            {0x8000, 0x8000, 0xFFFF0000u},
      {-0x8000, -0x8000, 0x3FFF0000u},  // only the top-left cell, by both fractions
      {0x18000, 0, 0x80FF0000u},      {-0x10001, 0, 0},
      {128 << 16, 0, 0},              {0, 128 << 16, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nav.SampleColour(c.x, c.y), c.expected) << c.x << "," << c.y;
  }
}

// A free-standing tile of another size walks rows of its own width.
TEST(PaintCellTileNavTest, AResizedScratchTileWalksItsOwnRows) {
  CPaintCellMap::CPaintCellTile tile;
  ASSERT_EQ(tile.Resize(80, 80), 0);
  CPaintCellMap::CPaintCellTileNav nav(&tile);
  ASSERT_TRUE(nav.IsValid());
  EXPECT_EQ(nav.GetStride(), 80);
  nav.Fill({0x80102030u, 0, 0, 0});
  // The last of 6400 cells is reached by steps of 80; at 128 a row, row 79 would start at 10112,
  // past the end.
  EXPECT_EQ(tile.GetCells()[80 * 80 - 1].colour, 0x80102030u);
}

}  // namespace
