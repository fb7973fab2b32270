/*
 * Checks how a soft selection mask blends edited paint cells back towards a backup taken before
 * the edit. One row of a small layer is backed up, overwritten with the adjusted paint and
 * restored under the mask, so that neighbouring columns show different mask values or starting
 * states.
 */
#include "ui/dialogs/RestoreUnselected.h"

#include <gtest/gtest.h>

#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "tests/paint/PaintMapTesting.h"

// A soft-edged selection over four cells: selected, half, not selected, and
// not selected where the layer had no paint before.
TEST(RestoreUnselectedTest, TheMaskBlendsTheAdjustedCellsBackTowardsTheEarlierOnes) {
  CLayer layer;
  layer.Resize(6, 1);
  const CPaintCell earlier{0xFF000000u, 1000, 0, 0};
  for (int x = 1; x < 4; ++x) PutCell(*layer.GetPaintCellMap(), x, 0, earlier);
  const tCRect work{1, 0, 5, 1};
  CPaintCellMap backup;
  ASSERT_EQ(BackUpCells(layer, work, backup), 0);
  const CPaintCell adjusted{0xFFFFFFFFu, 0, 0, 0};
  for (int x = 1; x < 5; ++x) PutCell(*layer.GetPaintCellMap(), x, 0, adjusted);

  CImage16 mask(6, 1);
  CImNav16 nav(&mask);
  // A mask value of 0 keeps the adjusted cell and 0xFF00 brings the earlier one back. 0x8000 mixes
  // them about evenly: a red of 0xFF over an earlier 0x00 ends near 0x80.
  const uint16_t outside[6] = {0xFF00, 0x0000, 0x8000, 0xFF00, 0xFF00, 0xFF00};
  for (int x = 0; x < 6; ++x) nav.GetRow(0)[x] = outside[x];
  ASSERT_EQ(RestoreUnselected(layer, backup, work.TopLeft(), mask, work), 0);

  CPaintCellMap& cells = *layer.GetPaintCellMap();
  EXPECT_EQ(CellAt(cells, 1, 0)->colour, adjusted.colour) << "selected: adjusted";
  const uint32_t half = (CellAt(cells, 2, 0)->colour >> 16) & 0xFF;
  EXPECT_NEAR(half, 0x80, 2) << "the soft edge ends halfway";
  EXPECT_EQ(CellAt(cells, 3, 0)->colour, earlier.colour) << "not selected: as before";
  EXPECT_EQ(CellAt(cells, 3, 0)->depth, earlier.depth);
  EXPECT_TRUE(CellAt(cells, 4, 0)->IsEmpty()) << "no paint before: none after";
  EXPECT_TRUE(CellAt(cells, 0, 0)->IsEmpty()) << "outside the rectangle: untouched";
}
