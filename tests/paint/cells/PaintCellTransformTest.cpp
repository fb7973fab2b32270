#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/LayerXFormState.h"
#include "paint/cells/PaintCellNav.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

CPaintCell Opaque(uint32_t rgb, uint16_t depth = 0) {
  return CPaintCell{0xFF000000u | rgb, depth, 0, 0};
}

SLayerXFormState Moved(float x, float y) {
  SLayerXFormState t;
  t.offsetX = x;
  t.offsetY = y;
  return t;
}

// Transforms source into a new map of the given size.
int Transform(CPaintCellMap& source, CPaintCellMap& target, const SLayerXFormState& t,
              CImage16* mask = nullptr) {
  CPaintCellNav to(&target), from(&source);
  return to.TransformFrom(from, t, mask);
}

uint32_t AlphaAt(CPaintCellMap& map, int x, int y) {
  const CPaintCell* cell = CellAt(map, x, y);
  return cell ? cell->colour >> 24 : 0;
}

TEST(PaintCellTransformTest, TranslationsRotationAndFlipPlaceTheCell) {
  const CPaintCell paint = Opaque(0x336699, 700);
  SLayerXFormState halfTurn;
  halfTurn.angle = 0.5f;
  SLayerXFormState flipped;
  flipped.flipX = 1;
  struct Case {
    const char* what;
    SLayerXFormState transform;
    int x, y;  // where source cell (2, 1) lands whole
  };
  const Case cases[] = {
      {"three to the right", Moved(3, 0), 5, 1},
      {"one down", Moved(0, 1), 2, 2},
      // Destination (i, j) samples source (8 - i, 4 - j).
      {"half turn", halfTurn, 6, 3},
      // The general path: destination column i is source column 8 - i.
      {"x flip", flipped, 6, 1},
  };
  for (const Case& c : cases) {
    CPaintCellMap source(8, 4), target(8, 4);
    PutCell(source, 2, 1, paint);
    ASSERT_EQ(Transform(source, target, c.transform), 0) << c.what;
    const CPaintCell* cell = CellAt(target, c.x, c.y);
    ASSERT_NE(cell, nullptr) << c.what;
    EXPECT_EQ(cell->colour, paint.colour) << c.what;
    EXPECT_EQ(cell->depth, paint.depth) << c.what;
    EXPECT_EQ(target.GetContentBounds(nullptr), tCRect(c.x, c.y, c.x, c.y)) << c.what;
  }
}

TEST(PaintCellTransformTest, HalfCellOffsetsBlendNeighboursEqually) {
  struct Case {
    const char* what;
    SLayerXFormState transform;
    int firstX, firstY, secondX, secondY;
  };
  // The window's weight 0x80 splits the cell between two destination cells;
  // an offset of half a row makes row 0 of the source half transparent.
  const Case cases[] = {{"x 0.5", Moved(0.5f, 0), 2, 1, 3, 1},
                        {"y 0.5", Moved(0, 0.5f), 2, 1, 2, 2}};
  for (const Case& c : cases) {
    CPaintCellMap source(8, 4), target(8, 4);
    PutCell(source, 2, 1, Opaque(0x102030));
    ASSERT_EQ(Transform(source, target, c.transform), 0);
    EXPECT_EQ(AlphaAt(target, c.firstX, c.firstY), 127u) << c.what;
    EXPECT_EQ(AlphaAt(target, c.secondX, c.secondY), 128u) << c.what;
    EXPECT_EQ(CellAt(target, c.secondX, c.secondY)->colour & 0xFFFFFF, 0x102030u) << c.what;
  }
  CPaintCellMap top(8, 4), target(8, 4);
  PutCell(top, 2, 0, Opaque(0x102030));
  ASSERT_EQ(Transform(top, target, Moved(0, 0.5f)), 0);
  EXPECT_EQ(AlphaAt(target, 2, 0), 127u);
}

TEST(PaintCellTransformTest, ShrinkingAveragesBoxesThatFadeAtTheEdge) {
  // Row 0: two opaque cells with depth, then a wet cell without colour.
  const auto Fill = [](CPaintCellMap& map) {
    PutCell(map, 0, 0, CPaintCell{0xFFFF0000u, 100, 1, 0});
    PutCell(map, 1, 0, CPaintCell{0xFFFF0000u, 200, 1, 0});
    PutCell(map, 2, 0, CPaintCell{0, 0, 1, 0});
  };
  struct Case {
    const char* what;
    float yScale;
    int targetWidth, targetHeight;
    uint32_t alpha;
    uint16_t depth;
    uint32_t wet;
  };
  const Case cases[] = {
      // Along x alone, n = 4: three wet cells of four are a majority.
      {"box of 4", 1.0f, 4, 2, 127, 75, 1},
      // Centred on a wider map the first box starts two cells left of the
      // source and still divides by 4: two wet cells of four are not.
      {"box past the edge", 1.0f, 5, 2, 127, 75, 0},
      // Both axes, n = 16.
      {"box of 16", 0.25f, 4, 1, 31, 18, 0},
  };
  for (const Case& c : cases) {
    const int height = c.yScale == 1.0f ? 2 : 4;
    CPaintCellMap source(16, height), target(c.targetWidth, c.targetHeight);
    Fill(source);
    SLayerXFormState t;
    t.scaleX = 0.25f;
    t.scaleY = c.yScale;
    ASSERT_EQ(Transform(source, target, t), 0) << c.what;
    const CPaintCell* cell = CellAt(target, 0, 0);
    ASSERT_NE(cell, nullptr) << c.what;
    EXPECT_EQ(cell->colour >> 24, c.alpha) << c.what;
    EXPECT_EQ(cell->colour & 0xFFFFFF, 0xFF0000u) << c.what;
    EXPECT_EQ(cell->depth, c.depth) << c.what;
    EXPECT_EQ(cell->GetWet(), c.wet) << c.what;
  }
}

TEST(PaintCellTransformTest, MasksMoveOnlyTheSelectedPaint) {
  SLayerXFormState flipped = Moved(1, 0);
  flipped.flipX = 1;
  for (const SLayerXFormState& t : {Moved(3, 0), flipped}) {
    CPaintCellMap source(8, 4);
    PutCell(source, 2, 1, Opaque(0x445566, 30));
    // Transparent but not empty: it moves in the plain result, not under
    // a full selection.
    PutCell(source, 3, 2, CPaintCell{0x00ABCDEFu, 90, 0, 0});
    CPaintCellMap plain(8, 4);
    ASSERT_EQ(Transform(source, plain, t), 0);

    CImage16 mask(8, 4);
    CImNav16(&mask).Fill(0xFF00);
    CPaintCellMap unselected(8, 4);
    ASSERT_EQ(Transform(source, unselected, t, &mask), 0);
    CImNav16(&mask).Fill(0);
    CPaintCellMap selected(8, 4);
    ASSERT_EQ(Transform(source, selected, t, &mask), 0);
    int transparentMoved = 0;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) {
        const CPaintCell* before = CellAt(source, x, y);
        const CPaintCell* kept = CellAt(unselected, x, y);
        EXPECT_EQ(kept ? kept->colour : 0u, before ? before->colour : 0u) << x << "," << y;
        // Transparent cells of the plain result come out empty.
        const CPaintCell* moved = CellAt(plain, x, y);
        const bool paint = moved && (moved->colour >> 24) != 0;
        const CPaintCell* got = CellAt(selected, x, y);
        EXPECT_EQ(got ? got->colour : 0u, paint ? moved->colour : 0u) << x << "," << y;
        EXPECT_EQ(got ? got->depth : 0, paint ? moved->depth : 0) << x << "," << y;
        if (moved && !paint && moved->depth) ++transparentMoved;
      }
    }
    EXPECT_GT(transparentMoved, 0);
  }
}

TEST(PaintCellTransformTest, TransparentSourcesCreateNoTiles) {
  CPaintCellMap source(300, 300), target(300, 300);
  PutCell(source, 5, 5, Opaque(1));
  SLayerXFormState turned;
  turned.angle = 0.1f;
  turned.scaleX = 1.5f;
  ASSERT_EQ(Transform(source, target, Moved(3, 2)), 0);
  EXPECT_EQ(CountTiles(target), 1);
  CPaintCellMap empty(300, 300), other(300, 300);
  ASSERT_EQ(Transform(empty, other, turned), 0);
  EXPECT_EQ(CountTiles(other), 0);
}

TEST(PaintCellTransformTest, RefusesMasksOfAnotherSizeAndDegenerateScales) {
  CPaintCellMap source(8, 4), target(8, 4);
  PutCell(source, 2, 1, Opaque(1));
  CImage16 small(4, 4);
  EXPECT_EQ(Transform(source, target, Moved(1, 0), &small), 6);
  CPaintCellMap wider(9, 4);
  CImage16 mask(8, 4);
  EXPECT_EQ(Transform(source, wider, Moved(1, 0), &mask), 6);
  const float inf = INFINITY;
  const float nan = NAN;
  for (const float bad : {0.0f, inf, nan}) {
    SLayerXFormState t;
    t.scaleX = bad;
    EXPECT_EQ(Transform(source, target, t), 6) << bad;
    t.scaleX = 1.0f;
    t.angle = bad == 0.0f ? nan : bad;
    EXPECT_EQ(Transform(source, target, t), 6) << bad;
  }
  EXPECT_EQ(CountTiles(target), 0);
  // A scale that nearly vanishes steps far outside: nothing to sample.
  SLayerXFormState tiny;
  tiny.scaleX = tiny.scaleY = 1e-30f;
  EXPECT_EQ(Transform(source, target, tiny), 0);
}

TEST(PaintCellMapTransformTest, TransformIntoTakesTheNewSizeOrKeepsTheMapOnFailure) {
  CPaintCellMap map(8, 4);
  PutCell(map, 2, 1, Opaque(0x778899));
  PutCoverage(map, 0, 0, 100);
  // The old map's centre lands on the new one's.
  ASSERT_EQ(map.TransformInto(Moved(3, 0), 10, 6, nullptr), 0);
  EXPECT_EQ(map.GetBounds(), tCRect(0, 0, 10, 6));
  EXPECT_EQ(map.GetContentBounds(nullptr), tCRect(6, 2, 6, 2));
  EXPECT_EQ(map.GetTransitBounds(), tCRect(-1, -1, -1, -1));

  ASSERT_EQ(map.TransformInto(Moved(-1, 0), 10, 6, nullptr), 0);
  EXPECT_EQ(map.GetContentBounds(nullptr), tCRect(5, 2, 5, 2));

  CImage16 wrong(3, 3);
  EXPECT_EQ(map.TransformInto(Moved(1, 0), 10, 6, &wrong), 6);
  EXPECT_EQ(map.TransformInto(Moved(1, 0), -1, 6, nullptr), 6);
  EXPECT_EQ(map.GetBounds(), tCRect(0, 0, 10, 6));
  EXPECT_EQ(map.GetContentBounds(nullptr), tCRect(5, 2, 5, 2));
}

}  // namespace
