/*
 * Checks how stroke coverage, held in 128 x 128 transit tiles beside the painted cells, is turned
 * into weights and laid on the cells by a commit. The small tests put a cell and its coverage into
 * a map, commit, and compare colour, depth, shine, wet and metallic with values worked out by
 * hand. Two larger tests fill maps from a seeded generator and compare a whole commit with a
 * second route to the same result. The last tests cover the bounds of pending coverage and the
 * masked blend between two tiles. Coverage has to be in place before a commit, since the commit
 * uses it up.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "paint/blend/NormalCombiners.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/TransitCommitLookups.h"
#include "paint/cells/TransitCommitRow.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

TEST(TransitCommitTest, WeightFollowsCoverageAndOpacity) {
  CPaintCellMap map(10, 10);
  const struct {
    float opacity;
    uint32_t coverage;
    int weight;
  } cases[] = {{1.0f, 65535, 256}, {1.0f, 128, 1}, {1.0f, 127, 0},
               {0.5f, 32768, 64},  {2.0f, 65535, 256}};
  for (const auto& c : cases) {
    map.strokeOpacity = c.opacity;
    EXPECT_EQ(map.CommitWeight(c.coverage), c.weight) << c.opacity << " " << c.coverage;
  }
}

// The expected weights fit attack, hold and decay as shares of the range still left, not of the
// whole. In the last four cases attack ends at 0.5, hold takes half the remaining 0.5 and ends at
// 0.75, and decay takes half of the remaining 0.25 and ends at 0.875. Coverage 53248 is 0.8125,
// half-way down the decay from 1 to 0.25, so 0.625 x 256 = 160.
TEST(TransitCommitTest, EnvelopeShapesTheWeight) {
  CPaintCellMap map(10, 10);
  map.envelopeOn = 1;
  const struct {
    float start, attack, hold, decay, sustain;
    uint32_t coverage;
    int weight;
  } cases[] = {
      {0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 30000, 0},     // below the start: nothing
      {0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 32767, 0},
      {0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 40960, 128},   // half-way up the attack
      {0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 65535, 256},
      {0.0f, 0.5f, 0.5f, 0.5f, 0.25f, 16384, 128},  // attack
      {0.0f, 0.5f, 0.5f, 0.5f, 0.25f, 39321, 256},  // hold
      {0.0f, 0.5f, 0.5f, 0.5f, 0.25f, 53248, 160},  // decay
      {0.0f, 0.5f, 0.5f, 0.5f, 0.25f, 65535, 64},   // sustain
  };
  for (const auto& c : cases) {
    map.envelopeStart = c.start;
    map.envelopeAttack = c.attack;
    map.envelopeHold = c.hold;
    map.envelopeDecay = c.decay;
    map.envelopeSustain = c.sustain;
    EXPECT_EQ(map.CommitWeight(c.coverage), c.weight) << c.coverage;
  }
}

class TransitCommitCellTest : public ::testing::Test {
 protected:
  // Commits one covered cell at (130, 5) and returns it.
  CPaintCell CommitOne(const CPaintCell& before, uint16_t coverage, uint32_t colour, int shine,
                       int metallic, int keepAlpha) {
    // The cell is rewritten on each call, so a test may call this several times on the one map
    // without earlier results leaking in.
    PutCell(map, 130, 5, before);
    PutCoverage(map, 130, 5, coverage);
    EXPECT_EQ(map.CommitTransit(colour, shine, metallic, keepAlpha), 0);
    EXPECT_FALSE(map.IsTransitUsed());
    // Column 130 lies in the second tile of the top row, index 1. The second argument 1 asks for a
    // tile only if it exists, so null shows that the commit dropped the tile and not merely its
    // contents.
    EXPECT_EQ(map.GetTransitTile(1, 1), nullptr);
    return *CellAt(map, 130, 5);
  }

  CPaintCellMap map{300, 200};
};

// Weight 256 takes over the stroke's values completely. The third value of the cell packs two
// things: the low bit is wet and the upper seven bits are shine, so 0x01 is a wet cell with no
// shine, and the commit clears that bit.
TEST_F(TransitCommitCellTest, FullCoverageLaysTheStrokeAndDries) {
  map.combiners.colourCombiner = NormalOver;
  const CPaintCell cell = CommitOne({0x00000000u, 300, 0x01, 0}, 65535, 0xFF204080u, 150, 100, 0);
  EXPECT_EQ(cell.colour, 0xFF204080u);
  EXPECT_EQ(cell.depth, 0);  // a transparent cell keeps no depth
  EXPECT_EQ(cell.GetShine(), 150u);
  EXPECT_EQ(cell.metallic, 100);
  EXPECT_EQ(cell.GetWet(), 0u);
}

// Coverage 128 weighs 1 of 256. Shine moves by 100/256, which rounds to nothing, while metallic
// moves by 245/256, which rounds to 1 and gives 11. The wet bit of 0x65 survives, so such a light
// touch does not dry the cell.
TEST_F(TransitCommitCellTest, FaintCoverageBarelyChangesTheCell) {
  map.combiners.colourCombiner = NormalOver;
  const CPaintCell cell = CommitOne({0xFF000000u, 1000, 0x65, 10}, 128, 0xFFFFFFFFu, 200, 255, 0);
  EXPECT_EQ(cell.colour, 0xFF000000u);  // the source alpha (255 x 1) >> 8 is 0
  EXPECT_EQ(cell.depth, 1000);
  EXPECT_EQ(cell.GetShine(), 100u);
  EXPECT_EQ(cell.metallic, 11);
  EXPECT_EQ(cell.GetWet(), 1u);
}

// Shine shares its byte with the wet bit, so only even values can be stored. From 40 toward 151 at
// weight 64 the step is 27.75, rounded to 28, giving 68. Toward 150 it is 27.5, counted as 27,
// giving 67 and then 66. From 4 toward 3 the half step is dropped as well; a result of 3 would
// have been cut to 2.
TEST_F(TransitCommitCellTest, AnOddShineIsCutToEvenAfterTheStep) {
  const struct {
    uint8_t cellShine;
    int strokeShine;
    uint16_t coverage;  // 16384 weighs 64, 32768 128, 65280 255
    uint32_t shine;
  } cases[] = {
      {40, 151, 16384, 68}, {40, 150, 16384, 66}, {4, 3, 32768, 4}, {0, 129, 65280, 128},
  };
  for (const auto& c : cases) {
    const CPaintCell before{0xFF000000u, 0, c.cellShine, 0};
    const CPaintCell cell = CommitOne(before, c.coverage, 0xFF000000u, c.strokeShine, 0, 0);
    EXPECT_EQ(cell.GetShine(), c.shine) << int{c.cellShine} << " toward " << c.strokeShine;
  }
}

// The alpha that counts is the one before the stroke: 0x40 is 64 of 255, about a quarter, so a
// depth of 1000 falls to 250 even though the cell ends up opaque.
TEST_F(TransitCommitCellTest, DepthShrinksWithTheCellsAlpha) {
  const CPaintCell cell = CommitOne({0x40FFFFFFu, 1000, 0, 0}, 65535, 0xFF000000u, 0, 0, 0);
  EXPECT_EQ(cell.depth, 250);
  EXPECT_EQ(cell.colour, 0xFF000000u);  // NormalOpaque, the new map's combiner
}

// With the lock on, the colour bytes are replaced even where alpha is 0, and the alpha byte stays
// as it was, 0x00 or 0x80.
TEST_F(TransitCommitCellTest, TransparencyLockKeepsTheAlpha) {
  const CPaintCell clear = CommitOne({0, 0, 0, 0}, 65535, 0xFF112233u, 0, 0, 1);
  EXPECT_EQ(clear.colour, 0x00112233u);
  const CPaintCell half = CommitOne({0x80000000u, 0, 0, 0}, 65535, 0xFF112233u, 0, 0, 1);
  EXPECT_EQ(half.colour, 0x80112233u);
}

// The cell must come through untouched, yet CommitOne still demands that the coverage is gone; an
// early return for zero opacity must not skip that clean-up.
TEST_F(TransitCommitCellTest, ZeroOpacityOnlyClearsTheTransit) {
  map.strokeOpacity = 0.0f;
  const CPaintCell cell = CommitOne({0xFF000000u, 7, 0, 0}, 65535, 0xFFFFFFFFu, 0, 0, 0);
  EXPECT_EQ(cell.colour, 0xFF000000u);
  EXPECT_EQ(cell.depth, 7);
}

// The normal combiners reached through other pointers, which the commit
// calls for every cell instead of laying their results inline.
PixelARGB* OverByCall(PixelARGB* out, PixelARGB base, PixelARGB top, const SPaintGammaTable* g) {
  return NormalOver(out, base, top, g);
}
PixelARGB* OpaqueByCall(PixelARGB* out, PixelARGB base, PixelARGB top,
                        const SPaintGammaTable* g) {
  return NormalOpaque(out, base, top, g);
}

// Random paint and coverage over every cell: transparent, opaque and
// translucent cells, every depth, shine, wet and metallic byte, some cells
// uncovered and some fully covered.
void PaintAndCoverAtRandom(CPaintCellMap& map, uint32_t seed) {
  std::mt19937 random(seed);
  // Right and bottom are the last column and row themselves, hence the <= in both loops.
  const tCRect bounds = map.GetBounds();
  for (int y = bounds.top; y <= bounds.bottom; ++y) {
    for (int x = bounds.left; x <= bounds.right; ++x) {
      const uint32_t alphaKind = random() % 3;
      const uint32_t colour = random() & 0x00FFFFFFu;
      // A number is drawn here only for the third kind, and likewise for coverage below, so the
      // count of draws varies from cell to cell. Two maps still match for one seed, provided they
      // have the same size and are walked in the same order.
      const uint32_t alpha = alphaKind == 0 ? 0 : alphaKind == 1 ? 255 : random() & 0xFF;
      const uint32_t second = random();
      PutCell(map, x, y,
              {alpha << 24 | colour, static_cast<uint16_t>(second), static_cast<uint8_t>(second >> 16),
               static_cast<uint8_t>(second >> 24)});
      const uint32_t coverageKind = random() % 8;
      PutCoverage(map, x, y,
                  static_cast<uint16_t>(coverageKind == 0   ? 0
                                        : coverageKind == 1 ? 65535
                                                            : random()));
    }
  }
}

// Two maps with equal paint and coverage are committed by different routes: one with a combiner
// the commit knows by its address and four workers, the other through a forwarding function with
// the usual worker count. The sixteen combinations of combiner, stroke, envelope and lock must
// agree on each bit of both cell words.
TEST(TransitCommitTest, InlineAndBandedLayingGiveTheCombinersCells) {
  const int savedWorkers = ProcessorCount;
  const struct {
    tColourCombiner inlined;
    tColourCombiner called;
  } combiners[] = {{NormalOver, OverByCall}, {NormalOpaque, OpaqueByCall}};
  const struct {
    uint32_t colour;
    float opacity;
  } strokes[] = {{0xC0406080u, 0.8f}, {0xFF20A0E0u, 1.0f}};
  uint32_t seed = 300;
  for (const auto& combiner : combiners) {
    for (const auto& stroke : strokes) {
      for (const int envelope : {0, 1}) {
        for (const int keepAlpha : {0, 1}) {
          CPaintCellMap banded(300, 200);
          CPaintCellMap called(300, 200);
          PaintAndCoverAtRandom(banded, ++seed);
          // The seed is raised once per pair, in the line above, and reused here; raising it again
          // would give the maps different paint.
          PaintAndCoverAtRandom(called, seed);
          for (CPaintCellMap* map : {&banded, &called}) {
            map->strokeOpacity = stroke.opacity;
            map->envelopeOn = envelope;
            map->envelopeStart = 0.1f;
            map->envelopeAttack = 0.3f;
            map->envelopeHold = 0.2f;
            map->envelopeDecay = 0.5f;
            map->envelopeSustain = 0.6f;
          }
          banded.combiners.colourCombiner = combiner.inlined;
          called.combiners.colourCombiner = combiner.called;
          ProcessorCount = 4;  // in bands on the job group
          banded.CommitTransit(stroke.colour, 151, 77, keepAlpha);
          // The worker count is a global, so it goes back at once, before the second commit and
          // before later tests can see the changed value.
          ProcessorCount = savedWorkers;
          called.CommitTransit(stroke.colour, 151, 77, keepAlpha);
          int differing = 0;
          for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 300; ++x) {
              const CPaintCell a = *CellAt(banded, x, y);
              const CPaintCell b = *CellAt(called, x, y);
              differing += a.colour != b.colour || a.GetSecondWord() != b.GetSecondWord();
            }
          }
          EXPECT_EQ(differing, 0) << std::hex << stroke.colour << std::dec << ", envelope "
                                  << envelope << ", keepAlpha " << keepAlpha;
        }
      }
    }
  }
}

// Coverage in a few rows only, at the tiles' borders and the map's last row
// and column, some rows holding one cell at a row's far end: every covered
// cell is what the cell step alone lays on it, and every other cell stays.
TEST(TransitCommitTest, RowsBetweenCoveredRowsStayAndCoveredOnesAreLaid) {
  const struct {
    int y;
    std::vector<int> columns;
  } rows[] = {{0, {0}},         {1, {5, 127}},     {63, {127}}, {126, {128}},
              {127, {0, 399}},  {128, {255, 256}}, {190, {399}}, {199, {0, 128, 399}}};
  constexpr int kWidth = 400, kHeight = 200;
  CPaintCellMap map(kWidth, kHeight);
  PaintAndCoverAtRandom(map, 17);
  // The random fill also laid coverage. Only its paint is wanted here, so the transit is emptied
  // before the chosen cells are covered.
  map.ClearTransitTiles();
  for (const auto& row : rows) {
    // The coverage falls with the column, from 65535 at 0 to 26832 at 399, so it never reaches 0
    // and a value read from a wrong column changes the result.
    for (const int x : row.columns) PutCoverage(map, x, row.y, 65535 - 97 * x);
  }
  // A covered tile's row whose coverage is all zero, and a tile holding none.
  PutCoverage(map, 200, 30, 0);
  map.GetTransitTile(map.GetTileIndex(300, 150), 0);
  map.combiners.colourCombiner = NormalOver;
  map.strokeOpacity = 0.9f;
  // These values repeat the map's opacity and combiner set above and the arguments of the commit
  // below. If one changes, the others have to follow, or the expected cells describe another
  // stroke.
  const STransitStroke stroke{0xC0406080u, 151, 77, 0, NormalOver,
                              CommitWeightCurveOf({0.9f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f})};
  CTransitCommitLookups lookups(stroke.weights, stroke.colour, true);
  // The expected cells are worked out on copies before the commit, because the commit changes the
  // map's cells and removes the coverage this loop reads.
  std::vector<CPaintCell> expected;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      CPaintCell cell = *CellAt(map, x, y);
      CTransitTile* tile = map.GetTransitTile(map.GetTileIndex(x, y), 1);
      uint8_t* pixels = nullptr;
      if (tile && tile->LockAllPixels(&pixels) == 0) {
        // Coverage is stored row by row within its tile. Cell (300, 150) sits at row 22, column 44
        // of its tile, which is entry 22 x 128 + 44 = 2860.
        const uint16_t* coverage =
            reinterpret_cast<const uint16_t*>(pixels) + (y & 127) * 128 + (x & 127);
        CommitTransitRow(stroke, lookups, coverage, &cell, 1, ELayerRowKernels::kReference);
      }
      expected.push_back(cell);
    }
  }
  map.CommitTransit(stroke.colour, 151, 77, 0);
  int differing = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const CPaintCell laid = *CellAt(map, x, y);
      const CPaintCell& want = expected[static_cast<size_t>(y * kWidth + x)];
      const bool same = laid.colour == want.colour && laid.GetSecondWord() == want.GetSecondWord();
      // Only the first three wrong cells are named, since a broken row step could otherwise print
      // thousands of failures; the total is checked below.
      if (!same && ++differing <= 3) ADD_FAILURE() << "cell " << x << ", " << y;
    }
  }
  EXPECT_EQ(differing, 0);
}

// Without coverage the bounds are -1 on all four sides, whether or not a tile exists. Otherwise
// they name the outermost covered cells themselves, so a single cell gives equal left and right. A
// coverage of 1 counts, although its commit weight would round to 0.
TEST(TransitBoundsTest, CoversEveryCellWithCoverage) {
  CPaintCellMap map(400, 300);
  EXPECT_EQ(map.GetTransitBounds(), tCRect(-1, -1, -1, -1));
  map.GetTransitTile(0, 0);  // a tile without coverage
  EXPECT_EQ(map.GetTransitBounds(), tCRect(-1, -1, -1, -1));
  PutCoverage(map, 130, 5, 1);
  EXPECT_EQ(map.GetTransitBounds(), tCRect(130, 5, 130, 5));

  CPaintCellMap spread(400, 300);
  // The three cells lie in three different tiles and no one of them sets all four sides: left
  // comes from the first, top and right from the second, bottom from the third.
  PutCoverage(spread, 10, 20, 9);
  PutCoverage(spread, 300, 3, 9);
  PutCoverage(spread, 50, 140, 9);
  EXPECT_EQ(spread.GetTransitBounds(), tCRect(10, 3, 300, 140));

  // A row whose only cell lies between the bounds found so far.
  CPaintCellMap inner(400, 300);
  PutCoverage(inner, 10, 10, 9);
  PutCoverage(inner, 120, 10, 9);
  // Column 60 lies inside 10 to 120, so a scan that looks only outside the columns already found
  // would miss this cell and leave the bottom at 10.
  PutCoverage(inner, 60, 70, 9);
  EXPECT_EQ(inner.GetTransitBounds(), tCRect(10, 10, 120, 70));
}

// Either byte of a mask value can move a cell, and 255 in one of them copies the other tile's cell
// whole. A null tile or mask is accepted as nothing to do and returns 0.
TEST(BlendTowardMaskedTest, MovesCellsByTheMask) {
  CPaintCellMap::CPaintCellTile tile;
  CPaintCellMap::CPaintCellTile other;
  for (int i = 0; i < 4; ++i) {
    tile.GetCells()[i] = {0xFF000000u, 0, 0, 0};
    other.GetCells()[i] = {0xFFFFFFFFu, 400, 0x01, 9};
  }
  CImage16 mask(128, 128);
  // Row 1 counts as outside this rectangle, so right and bottom are one past the end here, unlike
  // the bounds that GetTransitBounds returns.
  const tCRect rect(0, 0, 4, 1);
  CImNav16 maskNav(&mask, &rect);
  maskNav.GetPixels()[0] = 0x00FF;  // low byte 255: copy
  maskNav.GetPixels()[1] = 0xFF00;  // high byte 255: copy
  maskNav.GetPixels()[2] = 0x0080;  // 128: half way
  maskNav.GetPixels()[3] = 0x0000;  // untouched
  EXPECT_EQ(tile.BlendTowardMasked(&other, &maskNav), 0);
  EXPECT_EQ(tile.GetCells()[0].GetSecondWord(), other.GetCells()[0].GetSecondWord());
  EXPECT_EQ(tile.GetCells()[1].colour, 0xFFFFFFFFu);
  EXPECT_EQ(tile.GetCells()[2].colour, 0xFF808080u);
  // Slightly more than half of 400: a mask byte of 128 weighs a little over one half, so a plain
  // average, 200, would fail here.
  EXPECT_EQ(tile.GetCells()[2].depth, 202);
  EXPECT_EQ(tile.GetCells()[3].colour, 0xFF000000u);
  EXPECT_EQ(tile.GetCells()[128].colour, 0u);  // outside the mask rectangle

  EXPECT_EQ(tile.BlendTowardMasked(nullptr, &maskNav), 0);
  EXPECT_EQ(tile.BlendTowardMasked(&other, nullptr), 0);
}

}  // namespace
