/*
 * Drives the smudge tool through whole strokes on a small bed of cells and checks what it paints,
 * what it carries and what it leaves alone. A drag test paints the bed, sets mode and size, calls
 * Start with the first point and then MoveTo for each further one; every segment must answer 2.
 * The tool picks paint up into a carry tile that travels with the nib, so the tests compare that
 * tile and the bed with snapshots or cells read before a move. Snapshots are indexed as y * 300 +
 * x.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "paint/LayerBase.h"
#include "paint/blend/PaintColourMixer.h"
#include "tests/tools/SmudgeTesting.h"
#include "tools/SmudgeCellRules.h"
#include "tools/SmudgeNew.h"
#include "tools/base/ToolProperty.h"

namespace {

// Each cell's colour tells its place: red the column, green the row.
void PaintPlaces(SPaintBed& bed, const tCRect& area) {
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      // Red and green wrap at 256, so column 299 has the red of column 43 (299 - 256). The depth,
      // 100 + x, runs from 100 to 399 here and still tells such columns apart.
      const uint32_t colour = 0xFF000000u | ((x & 0xFFu) << 16) | ((y & 0xFFu) << 8) | 0x40u;
      bed.SetCell(x, y, CPaintCell{colour, static_cast<uint16_t>(100 + x), 0, 0});
    }
  }
}

// gtest builds a new fixture for each test, so no stroke, property or paint passes from one test
// to another. Canvas and bed share the 300 x 300 size that the snapshot indices below count on.
class SmudgeNewTest : public ::testing::Test {
 protected:
  CSmudgeForTest smudge;
  CCellCanvas canvas{300, 300};
  SPaintBed bed{300, 300};
};

TEST_F(SmudgeNewTest, TheFirstPointPaintsNothing) {
  PaintPlaces(bed, {0, 0, 300, 300});
  const std::vector<uint64_t> before = bed.Snapshot();
  for (int mode = 0; mode <= 4; ++mode) {
    smudge.SetMode(mode);
    // The box starts out non-empty so that the check below proves BeginStroke resets it, rather
    // than leaving it as it was.
    tCRect box(1, 2, 3, 4);
    smudge.SetCurrentSample(PenAt(50, 60, 1.0f));
    EXPECT_EQ(smudge.BeginStroke(bed.target, &box), 0);
    EXPECT_EQ(box, tCRect(0, 0, 0, 0)) << mode;
    EXPECT_EQ(bed.Snapshot(), before) << mode;
  }
}

// The blade's modes run no pass here: the segment is counted all the same.
TEST_F(SmudgeNewTest, ModesWithoutAPassAdvanceAndAnswerHandled) {
  PaintPlaces(bed, {0, 0, 300, 300});
  const std::vector<uint64_t> before = bed.Snapshot();
  for (int mode : {0, 1}) {
    smudge.SetMode(mode);
    smudge.Start(&canvas, {50, 50});
    tCRect box;
    // The step from (50, 50) to (53, 54) is 3 across and 4 down, hence the length of 5. The
    // previous point must move on too, or the next segment would be measured from the wrong place.
    EXPECT_EQ(smudge.MoveTo(bed.target, {53, 54}, &box), 2) << mode;
    EXPECT_FLOAT_EQ(smudge.GetStrokeLength(), 5.0f) << mode;
    EXPECT_FLOAT_EQ(smudge.Previous().x, 53.0f) << mode;
    EXPECT_EQ(bed.Snapshot(), before) << mode;
  }
}

TEST_F(SmudgeNewTest, TheNibFollowsTheSizeAloneAndSetsTheSpacing) {
  const struct { float size, nib; } cases[] = {{0.01f, 4.47f}, {10.0f, 1473.0f}, {0.5f, 76.5f}};
  for (const auto& c : cases) {
    smudge.SetProperty(CToolProperty::kSizeId, c.size);
    for (float pressure : {0.0f, 0.5f, 1.0f}) {
      EXPECT_NEAR(smudge.GetNibSize(pressure), c.nib, 1e-3f) << c.size;
    }
    EXPECT_NEAR(smudge.GetRawNibSize(), c.nib, 1e-3f);
  }
  EXPECT_EQ(smudge.GetDabSpacing(47.0f), 3.0f);
  EXPECT_EQ(smudge.GetDabSpacing(16.0f), 2.0f);
}

TEST_F(SmudgeNewTest, PropertiesAreTheWeightTheResetAndTheSize) {
  tCArray<CToolProperty*> list;
  ASSERT_EQ(smudge.ListProperties(&list), 0);
  std::vector<int> ids;
  for (int i = 0; i < list.GetCount(); ++i) {
    ids.push_back(list[i]->id);
    // The caller owns the listed properties, so each is deleted once its id is taken. The ids are
    // compared in list order.
    delete list[i];
  }
  EXPECT_EQ(ids, (std::vector<int>{CToolProperty::kMousePressureId, CToolProperty::kActionId,
                                   CToolProperty::kSizeId}));
  EXPECT_EQ(smudge.GetToolId(), 4907);
}

TEST_F(SmudgeNewTest, ASegmentOfNoLengthDragsNothing) {
  PaintPlaces(bed, {0, 0, 300, 300});
  const std::vector<uint64_t> before = bed.Snapshot();
  smudge.SetMode(CSmudgeNew::kModeDrag);
  smudge.Start(&canvas, {100, 100});
  tCRect box;
  // The segment still answers 2, as a painting one does; the unchanged bed and the empty box are
  // what show that nothing was dragged.
  EXPECT_EQ(smudge.MoveTo(bed.target, {100, 100}, &box), 2);
  EXPECT_EQ(bed.Snapshot(), before);
  EXPECT_EQ(box, tCRect(0, 0, 0, 0));
}

TEST_F(SmudgeNewTest, TheFirstStepCopiesThePaintBehindExactly) {
  PaintPlaces(bed, {0, 0, 300, 300});
  smudge.SetProperty(CToolProperty::kSizeId, 0.05f);  // nib 10.35
  smudge.SetMode(CSmudgeNew::kModeDrag);
  smudge.Start(&canvas, {99, 100});
  const std::vector<uint64_t> before = bed.Snapshot();
  tCRect box;
  ASSERT_EQ(smudge.MoveTo(bed.target, {100, 100}, &box), 2);
  // One step onto (100, 100): L = T = round(100 - 5.175) = 95; tile cell
  // (i, j) lies over (94 + i, 94 + j) and holds the cell one to its left.
  for (int j = 0; j < 12; ++j) {
    for (int i = 0; i < 12; ++i) {
      const int x = 94 + i, y = 94 + j;
      EXPECT_EQ(Bits(smudge.CarryAt(i, j)), before[static_cast<size_t>(y * 300 + x - 1)])
          << x << "," << y;
    }
  }
  EXPECT_NE(bed.Snapshot(), before);
  // The undo copy must be there for a place the step painted, or the stroke could not be taken
  // back.
  EXPECT_TRUE(canvas.IsSavedForUndo(100, 100));
}

TEST_F(SmudgeNewTest, SmearingFromAnEmptyAreaPullsInTransparency) {
  const CPaintCell red{0xFFFF0000u, 0, 0, 0};
  for (int y = 0; y < 300; ++y) {
    for (int x = 150; x < 300; ++x) bed.SetCell(x, y, red);
  }
  smudge.SetMode(CSmudgeNew::kModeDrag);
  smudge.SetProperty(CToolProperty::kSizeId, 0.1f);
  // The nib is 3 + 14.7 = 17.7 wide here, so at x = 130 it reaches to about 139, short of the red
  // that begins at 150. The carry therefore starts out with nothing but transparent cells.
  smudge.Start(&canvas, {130, 100});
  tCRect box;
  for (int x = 133; x <= 160; x += 3)
    ASSERT_EQ(smudge.MoveTo(bed.target, {float(x), 100}, &box), 2);
  EXPECT_LT(bed.Cell(155, 100).colour >> 24, 0xFFu);
  EXPECT_EQ(bed.Cell(155, 140).colour, red.colour);  // beyond the nib
}

// On a downward step the cell behind row 0 lies in row -1, off the canvas, so there is no paint to
// bring to it.
TEST_F(SmudgeNewTest, AStraightDownStrokeNeverLaysRowZero) {
  PaintPlaces(bed, {0, 0, 300, 300});
  const std::vector<uint64_t> before = bed.Snapshot();
  smudge.SetMode(CSmudgeNew::kModeDrag);
  smudge.SetProperty(CToolProperty::kSizeId, 0.1f);
  smudge.Start(&canvas, {100, 0});
  tCRect box;
  for (int y = 2; y <= 8; y += 2) ASSERT_EQ(smudge.MoveTo(bed.target, {100, float(y)}, &box), 2);
  const std::vector<uint64_t> after = bed.Snapshot();
  int changedBelow = 0;
  for (int x = 0; x < 300; ++x) {
    EXPECT_EQ(after[static_cast<size_t>(x)], before[static_cast<size_t>(x)]) << x;
    // Offset 300 is the start of row 1. A change there proves that the stroke did paint, so that
    // the untouched row 0 means something.
    changedBelow += after[static_cast<size_t>(300 + x)] != before[static_cast<size_t>(300 + x)];
  }
  EXPECT_GT(changedBelow, 0);
}

TEST_F(SmudgeNewTest, ASmallerNibReusesTheCarryTileAndEmptiesOnlyItsArea) {
  PaintPlaces(bed, {0, 0, 300, 300});
  smudge.SetMode(CSmudgeNew::kModeDrag);
  smudge.SetProperty(CToolProperty::kSizeId, 0.2f);  // nib 32.4: a 34 x 34 tile
  smudge.Start(&canvas, {100, 100});
  tCRect box;
  ASSERT_EQ(smudge.MoveTo(bed.target, {101, 100}, &box), 2);
  const int width = smudge.GetCarryTile().GetWidth();
  EXPECT_EQ(width, 34);
  // Cell (30, 30) lies outside the 12 x 12 area of the smaller nib used next, so it can show
  // whether the second stroke touches the rest of the tile.
  const CPaintCell far = smudge.CarryAt(30, 30);
  ASSERT_FALSE(smudge::IsEmptyCarry(far));

  // A new stroke with a nib of 10.35 off the canvas's left edge: only its
  // own 12 x 12 area takes the marker, and off the canvas nothing fills it.
  smudge.SetProperty(CToolProperty::kSizeId, 0.05f);
  smudge.Start(&canvas, {-40, 100});
  ASSERT_EQ(smudge.MoveTo(bed.target, {-39, 100}, &box), 2);
  EXPECT_EQ(smudge.GetCarryTile().GetWidth(), width);
  EXPECT_TRUE(smudge::IsEmptyCarry(smudge.CarryAt(0, 0)));
  EXPECT_TRUE(smudge::IsEmptyCarry(smudge.CarryAt(11, 11)));
  EXPECT_EQ(Bits(smudge.CarryAt(30, 30)), Bits(far));
  // Column 12 is the first one past the small nib's area, so it still holds the first stroke's
  // paint. Emptying one column too many would show here.
  EXPECT_FALSE(smudge::IsEmptyCarry(smudge.CarryAt(12, 0)));
}

TEST_F(SmudgeNewTest, AMaskProtectsItsCellsAndCopiesAHalfProtectedTileOnce) {
  PaintPlaces(bed, {0, 0, 300, 300});
  CImage16 maskImage(300, 300);
  CImNav16 mask(&maskImage);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 300; ++x) mask.GetRow(y)[x] = 0;
  }
  mask.GetRow(100)[100] = 0x00FF;  // wholly protected by its low byte
  mask.GetRow(101)[101] = 0xFF00;  // and by its high byte
  mask.GetRow(100)[140] = 0x6060;  // in another tile, half protected
  SPaintBed scratch(300, 300);
  // The target keeps pointers to objects local to this test, so they must outlive every move made
  // on it.
  bed.target.mask = &mask;
  bed.target.scratchCells = &scratch.cells;
  const std::vector<uint64_t> before = bed.Snapshot();
  smudge.SetMode(CSmudgeNew::kModeDrag);
  smudge.SetProperty(CToolProperty::kSizeId, 0.05f);
  smudge.Start(&canvas, {99, 100});
  tCRect box;
  ASSERT_EQ(smudge.MoveTo(bed.target, {100, 100}, &box), 2);
  // The protected cells were neither picked up nor painted.
  EXPECT_TRUE(smudge::IsEmptyCarry(smudge.CarryAt(6, 6)));
  // The tile's cell (0, 0) lies over (94, 94) after this step, so (6, 6) is over (100, 100) and
  // (7, 7) over (101, 101), the two protected cells. Each stays empty although the cell to its
  // left is unprotected.
  EXPECT_TRUE(smudge::IsEmptyCarry(smudge.CarryAt(7, 7)));
  EXPECT_EQ(Bits(bed.Cell(100, 100)), before[100 * 300 + 100]);
  EXPECT_EQ(Bits(bed.Cell(101, 101)), before[101 * 300 + 101]);
  // The nib's area ends at column 105, so the tile with the half protected cell has not been
  // reached and has no copy yet.
  EXPECT_EQ(scratch.cells.GetTile(bed.cells.GetTileIndex(140, 100), 1), nullptr);

  // Into the half protected tile: it is copied untouched, the first time.
  for (int x = 103; x <= 142; x += 3)
    ASSERT_EQ(smudge.MoveTo(bed.target, {float(x), 100}, &box), 2);
  CPaintCellMap::CPaintCellTile* copied =
      scratch.cells.GetTile(bed.cells.GetTileIndex(140, 100), 1);
  ASSERT_NE(copied, nullptr);
  // Cell (141, 100) is itself unmasked and gets smeared, so the copy can match the old snapshot
  // only if it was made before the tile was painted.
  EXPECT_EQ(Bits(scratch.Cell(141, 100)), before[100 * 300 + 141]);
  EXPECT_NE(Bits(bed.Cell(141, 100)), before[100 * 300 + 141]);
  for (int x = 145; x <= 160; x += 3)
    ASSERT_EQ(smudge.MoveTo(bed.target, {float(x), 100}, &box), 2);
  // The nib has gone on over the tile since. A second copy would take in paint already smeared;
  // the same pointer and the old cell value together rule that out.
  EXPECT_EQ(scratch.cells.GetTile(bed.cells.GetTileIndex(140, 100), 1), copied);
  EXPECT_EQ(Bits(scratch.Cell(141, 100)), before[100 * 300 + 141]);
}

TEST_F(SmudgeNewTest, CarryReplacesFourFifthsOfEachCarryCellPerStep) {
  PaintPlaces(bed, {0, 0, 300, 300});
  smudge.SetMode(CSmudgeNew::kModeDrag);
  smudge.SetProperty(CToolProperty::kSizeId, 0.05f);
  smudge.Start(&canvas, {99, 100});
  tCRect box;
  ASSERT_EQ(smudge.MoveTo(bed.target, {100, 100}, &box), 2);
  // Both the old carry cell and the cell behind are read before the second move, since that move
  // rewrites the carry tile and paints the bed.
  CPaintCell expected = smudge.CarryAt(3, 6);
  // The second step's tile cell (3, 6) lies over (98, 100): it takes from
  // the cell behind it, (97, 100), as the first step left it.
  const CPaintCell behind = bed.Cell(97, 100);
  // A weight of 0.8 keeps a fifth of the old carry and takes the rest from the bed. The result
  // must match bit for bit, so the expected value goes through the mixer instead of being worked
  // out by hand.
  g_paintColourMixer.LerpCells(expected, behind, 0.8f);
  ASSERT_EQ(smudge.MoveTo(bed.target, {101, 100}, &box), 2);
  EXPECT_EQ(Bits(smudge.CarryAt(3, 6)), Bits(expected));
}

TEST_F(SmudgeNewTest, AKeptTransparencyNeverChangesAlphaAndShowsThePaper) {
  CLayerBase layer;
  layer.SetTransparencyLock(1);
  bed.target.layer = &layer;
  canvas.paper = 0xFF00FF00u;
  const CPaintCell red{0xFFFF0000u, 0, 0, 0};
  for (int y = 0; y < 300; ++y) {
    for (int x = 150; x < 300; ++x) bed.SetCell(x, y, red);
  }
  smudge.SetMode(CSmudgeNew::kModeDrag);
  smudge.SetProperty(CToolProperty::kSizeId, 0.1f);
  smudge.Start(&canvas, {130, 100});
  tCRect box;
  for (int x = 133; x <= 160; x += 3)
    ASSERT_EQ(smudge.MoveTo(bed.target, {float(x), 100}, &box), 2);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 300; ++x) {
      // Alpha must be as it was on both sides of column 150: the empty cells gain none and the
      // opaque ones lose none, even where the stroke crossed.
      ASSERT_EQ(bed.Cell(x, y).colour >> 24, x < 150 ? 0u : 0xFFu) << x << "," << y;
    }
  }
  // Neither the red cells nor the empty ones hold any green, so green at (155, 100) can come only
  // from the paper colour set above.
  EXPECT_GT((bed.Cell(155, 100).colour >> 8) & 0xFFu, 0u);  // the green paper shows
}

TEST_F(SmudgeNewTest, EndStrokeLeavesBuffersOfOneCell) {
  PaintPlaces(bed, {0, 0, 300, 300});
  smudge.SetMode(CSmudgeNew::kModeDrag);
  smudge.Start(&canvas, {100, 100});
  tCRect box;
  ASSERT_EQ(smudge.MoveTo(bed.target, {104, 100}, &box), 2);
  EXPECT_GT(smudge.GetCarryTile().GetWidth(), 1);
  EXPECT_EQ(smudge.EndStroke(bed.target, &box), 2);
  // The tile shrinks to one cell by one, not to nothing, so it still has a valid cell between
  // strokes.
  EXPECT_EQ(smudge.GetCarryTile().GetWidth(), 1);
  EXPECT_EQ(smudge.GetCarryTile().GetHeight(), 1);
}

}  // namespace
