/*
 * Checks how a paint map keeps its cells in tiles of 128 by 128 that exist only once something
 * asks for them. Tests create tiles by painting a cell or by asking for an index, then count them
 * to see what sizing, freeing, copying and moving leave behind. Transit tiles are a second set
 * beside the cell tiles, with their own clearing, and a change of size drops both. New tiles of
 * either kind must read as zero, even in memory that held paint before.
 */
#include "paint/cells/PaintCellMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "framework/imaging/Image.h"
#include "framework/imaging/Region.h"
#include "paint/blend/DepthCombiners.h"
#include "paint/blend/NormalCombiners.h"
#include "paint/cells/TransitTile.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

TEST(PaintCellMapTest, NewMapHasDefaultsAndNoTiles) {
  CPaintCellMap unsized;
  EXPECT_FALSE(unsized.IsSized());
  EXPECT_EQ(unsized.GetBounds(), tCRect());
  EXPECT_EQ(unsized.combiners.colourCombiner, NormalOpaque);
  EXPECT_EQ(unsized.combiners.depthCombiner, DepthMax);
  EXPECT_EQ(unsized.strokeOpacity, 1.0f);
  EXPECT_EQ(unsized.envelopeOn, 0);

  CPaintCellMap map(300, 200);
  EXPECT_TRUE(map.IsSized());
  EXPECT_EQ(map.GetBounds(), tCRect(0, 0, 300, 200));
  EXPECT_EQ(CountTiles(map), 0);
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_TRUE(map.HasNoDepth());
}

// Columns are width / 128 + 1 and rows likewise, so a width of 256 has 3 columns, not 2. Indexes
// run row by row: cell 5, 130 lies in row 1 of a map with 3 columns, which is index 3. Tile
// rectangles are not clipped to the map, so tile 4 reaches down to 256 although the map ends at
// 200.
TEST(PaintCellMapTest, TileLayoutGetsAnExtraColumnAndRow) {
  const struct {
    int width, height, columns, count;
  } cases[] = {{300, 200, 3, 6}, {256, 256, 3, 9}, {1, 1, 1, 1}, {128, 127, 2, 2}};
  for (const auto& c : cases) {
    CPaintCellMap map(c.width, c.height);
    EXPECT_EQ(map.GetColumns(), c.columns) << c.width;
    EXPECT_EQ(map.GetTileCount(), c.count) << c.width << "x" << c.height;
  }
  CPaintCellMap map(300, 200);
  EXPECT_EQ(map.GetTileIndex(130, 5), 1);
  EXPECT_EQ(map.GetTileIndex(5, 130), 3);
  EXPECT_EQ(map.GetTileRect(4), tCRect(128, 128, 256, 256));
}

// The second argument decides: 1 only looks a tile up, 0 creates it when absent. An index outside
// the map gives null even when creating; a map of 300 by 200 has indexes 0 to 5.
TEST(PaintCellMapTest, TilesAppearOnlyWhenAskedToCreate) {
  CPaintCellMap map(300, 200);
  EXPECT_EQ(map.GetTile(4, 1), nullptr);
  EXPECT_EQ(map.GetTransitTile(4, 1), nullptr);
  EXPECT_FALSE(map.IsTransitUsed());
  CPaintCellMap::CPaintCellTile* tile = map.GetTile(4, 0);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(map.GetTile(4, 1), tile);
  EXPECT_EQ(map.GetTileUnlocked(4, 0), tile);
  EXPECT_FALSE(tile->HoldsPaint());
  EXPECT_EQ(map.GetTile(-1, 0), nullptr);
  EXPECT_EQ(map.GetTile(6, 0), nullptr);

  ASSERT_NE(map.GetTransitTile(2, 0), nullptr);
  EXPECT_TRUE(map.IsTransitUsed());
  map.ClearTransitTiles();
  EXPECT_FALSE(map.IsTransitUsed());
  EXPECT_EQ(map.GetTransitTile(2, 1), nullptr);
}

TEST(PaintCellMapTest, ANewTileIsEmptyEvenInTheMemoryOfAPaintedOne) {
  using Tile = CPaintCellMap::CPaintCellTile;
  {
    // Ends with its block, so the next tile may be given the same memory; the 0xA5 bytes would
    // show up there if a new tile were not cleared.
    Tile painted;
    ASSERT_NE(painted.GetCells(), nullptr);
    std::memset(painted.GetCells(), 0xA5, Tile::kCellCount * sizeof(CPaintCell));
  }
  Tile tile;
  const auto* bytes = reinterpret_cast<const unsigned char*>(tile.GetCells());
  ASSERT_NE(bytes, nullptr);
  const size_t size = Tile::kCellCount * sizeof(CPaintCell);
  EXPECT_TRUE(std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; }));
  EXPECT_EQ(tile.HasPixels(), 1);

  // Allocations fail from here on. A tile left without memory must still answer: no pixels, null
  // cells and no paint.
  AllocationFailure failure;
  Tile absent;
  EXPECT_EQ(absent.HasPixels(), 0);
  EXPECT_EQ(absent.GetCells(), nullptr);
  EXPECT_EQ(absent.HoldsPaint(), 0);
}

// Transit buffers outlive their tiles for the next stroke: a tile made after
// a stroke has ended is zero-filled all the same, however many ended.
TEST(PaintCellMapTest, ANewTransitTileIsEmptyEvenInTheBufferOfAnEndedOne) {
  // 2560 / 128 + 1 gives 21 columns and as many rows, 441 tiles, so the 300 indexes used below are
  // all valid.
  CPaintCellMap map(128 * 20, 128 * 20);
  for (int round = 0; round < 2; ++round) {
    for (int index = 0; index < 300; ++index) {
      CTransitTile* tile = map.GetTransitTile(index, 0);
      ASSERT_NE(tile, nullptr);
      uint8_t* pixels = nullptr;
      ASSERT_EQ(tile->LockPixels(&pixels), 0);
      // Counted by the pitch, not the row's own bytes, so any padding after a row is checked and
      // overwritten too.
      uint8_t* end = pixels + CTransitTile::kSize * tile->GetPitchBytes();
      ASSERT_TRUE(std::all_of(pixels, end, [](uint8_t b) { return b == 0; })) << round << " " << index;
      std::memset(pixels, 0xA5, end - pixels);
      tile->UnlockPixels();
    }
    // Ends the stroke, so the second round can meet buffers that the first one filled with 0xA5.
    map.ClearTransitTiles();
  }
}

TEST(PaintCellMapTest, TilesAreNeverLoadedAsResources) {
  CPaintCellMap::CPaintCellTile tile;
  EXPECT_EQ(tile.LoadFromResourceId(1, nullptr, nullptr), 10);
  EXPECT_EQ(tile.LoadFromResourceName(tCString(), nullptr, nullptr), 10);
  EXPECT_EQ(tile.GetBytesPerElement(), 8);
  EXPECT_EQ(tile.GetRowBytes(), 1024);
}

// Setting the same size again is no reset: the painted tile survives. Another size drops cell
// tiles and transit tiles alike, and a negative one fails with 6 and leaves the map without any
// size, not with its former one.
TEST(PaintCellMapTest, SetSizeKeepsTilesOnlyForTheSameSize) {
  CPaintCellMap map(300, 200);
  PutCell(map, 10, 10, {0xFF000000u, 0, 0, 0});
  map.GetTransitTile(0, 0);
  EXPECT_EQ(map.SetSize(300, 200), 0);
  EXPECT_EQ(CountTiles(map), 1);
  EXPECT_EQ(map.SetSize(400, 200), 0);
  EXPECT_EQ(CountTiles(map), 0);
  EXPECT_EQ(map.GetTransitTile(0, 1), nullptr);
  EXPECT_EQ(map.GetBounds(), tCRect(0, 0, 400, 200));
  EXPECT_EQ(map.SetSize(-1, 5), 6);
  EXPECT_FALSE(map.IsSized());
}

TEST(PaintCellMapTest, EmptinessAndDepthLookAtEveryTile) {
  CPaintCellMap map(300, 200);
  map.GetTile(0, 0);
  PutCell(map, 200, 150, {0x00FFFFFFu, 1, 0, 0});  // no alpha, but depth
  EXPECT_FALSE(map.IsEmpty());
  EXPECT_FALSE(map.HasNoDepth());
  map.FreeEmptyTiles();
  EXPECT_EQ(CountTiles(map), 1);
  EXPECT_NE(map.GetTile(map.GetTileIndex(200, 150), 1), nullptr);

  // What remains is colour under alpha 0 without depth, which does not count as paint, so the next
  // FreeEmptyTiles drops this tile. Tile 0 now has a cell of alpha 1, and that is enough to keep
  // it.
  CellAt(map, 200, 150)->depth = 0;
  PutCell(map, 5, 5, {0x01000000u, 0, 0, 0});
  EXPECT_TRUE(map.HasNoDepth());
  map.FreeEmptyTiles();
  EXPECT_EQ(CountTiles(map), 1);
  EXPECT_NE(map.GetTile(0, 1), nullptr);
}

TEST(PaintCellMapTest, TilesAddTheirWholeRectanglesToARegion) {
  CPaintCellMap map(300, 200);
  map.GetTile(0, 0);
  map.GetTile(5, 0);
  CRegion region;
  EXPECT_EQ(map.AddTilesToRegion(&region), 0);
  // Tiles 0 and 5 cover 0 to 128 and, in the opposite corner, 256 to 384 by 128 to 256. Their
  // bounds pass the edges of the 300 by 200 map because whole tiles are added.
  EXPECT_EQ(region.GetBounds(), tCRect(0, 0, 384, 256));
  EXPECT_EQ(region.GetRectList().GetCount(), 2);
}

TEST(PaintCellMapTest, CopyFromTakesOnlyTilesWithPaint) {
  CPaintCellMap source(300, 200);
  source.GetTile(0, 0);  // empty: not copied
  PutCell(source, 140, 10, {0xFF102030u, 77, 0x05, 9});
  CPaintCellMap copy(300, 200);
  PutCell(copy, 5, 5, {0xFF000000u, 0, 0, 0});  // replaced by the copy
  EXPECT_EQ(copy.CopyFrom(&source), 0);
  EXPECT_EQ(CountTiles(copy), 1);
  ASSERT_NE(CellAt(copy, 140, 10), nullptr);
  EXPECT_EQ(std::memcmp(CellAt(copy, 140, 10), CellAt(source, 140, 10), sizeof(CPaintCell)), 0);
  // The copy must hold cells of its own, so equal bytes at different addresses are expected.
  EXPECT_NE(CellAt(copy, 140, 10), CellAt(source, 140, 10));

  CPaintCellMap onlyEmpty(64, 64);
  onlyEmpty.GetTile(0, 0);
  // Starts at another size to show that a copy takes on the source's size even when no tile is
  // worth copying.
  CPaintCellMap target(10, 10);
  EXPECT_EQ(target.CopyFrom(&onlyEmpty), 0);
  EXPECT_EQ(target.GetBounds(), tCRect(0, 0, 64, 64));
  EXPECT_EQ(CountTiles(target), 0);
}

TEST(PaintCellMapTest, MoveTilesToResizesTheTargetFirst) {
  CPaintCellMap source(300, 200);
  PutCell(source, 140, 10, {0xFF102030u, 0, 0, 0});
  CPaintCellMap::CPaintCellTile* tile = source.GetTile(1, 1);
  CPaintCellMap other(50, 50);
  PutCell(other, 1, 1, {0xFF000000u, 0, 0, 0});
  EXPECT_EQ(source.MoveTilesTo(&other), 0);
  EXPECT_EQ(other.GetBounds(), tCRect(0, 0, 300, 200));
  // The tile itself changes hands, so the pointer is the same. The target's own paint is gone, and
  // the source keeps its size but no tiles.
  EXPECT_EQ(other.GetTile(1, 1), tile);
  EXPECT_EQ(CountTiles(other), 1);
  EXPECT_EQ(CountTiles(source), 0);
  EXPECT_EQ(source.GetBounds(), tCRect(0, 0, 300, 200));

  CPaintCellMap unsized;
  // A missing target and one without a size are both refused with 6.
  EXPECT_EQ(source.MoveTilesTo(nullptr), 6);
  EXPECT_EQ(source.MoveTilesTo(&unsized), 6);
}

TEST(PaintCellMapTest, CopyTileRestoresASavedTile) {
  CPaintCellMap map(300, 200);
  EXPECT_EQ(map.CopyTile(-1, nullptr), 6);
  EXPECT_EQ(map.CopyTile(map.GetTileCount(), nullptr), 6);
  // A null tile at a valid index succeeds and creates nothing, unlike an index outside the map.
  EXPECT_EQ(map.CopyTile(0, nullptr), 0);
  EXPECT_EQ(CountTiles(map), 0);

  CPaintCellMap::CPaintCellTile saved;
  // Row 3, column 4 of the tile; tile 2 begins at column 256, so the cell shows up at 260, 3 in
  // the map.
  saved.GetCells()[128 * 3 + 4] = {0xFFABCDEFu, 12, 0, 0};
  EXPECT_EQ(map.CopyTile(2, &saved), 0);
  ASSERT_NE(CellAt(map, 260, 3), nullptr);
  EXPECT_EQ(CellAt(map, 260, 3)->colour, 0xFFABCDEFu);
  EXPECT_EQ(CellAt(map, 260, 3)->depth, 12);
}

}  // namespace
