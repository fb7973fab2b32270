#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"
#include "tools/WaterColourDepositLanes.h"
#include "tools/WetNibBox.h"

// The watercolour's pickup over a piece of one canvas row, at most a tile
// row of cells, worked out ahead of the brush tile it writes: which cells
// give paint to their brush cell, and what each leaves there. A brush cell
// takes up paint once per segment, from the first cell that can give it:
// one that holds wet paint the mask reaches, over a brush cell not yet
// marked. So what a cell leaves depends only on the brush cell as it was
// before the piece. The AVX2 form takes the plain form's steps in the same
// order, floats without contraction, so that it gives the same values; it
// is called only where the processor has AVX2.

inline constexpr int kWetPickupCells = CPaintCellMap::kTileSize;
inline constexpr int kWetPickupWords = kWetPickupCells / 64;

// What the cells of one canvas row share.
struct SWetPickupRow {
  // The mask's rows as the deposit reads them (without grain), the box's
  // mask columns, and each column's nib place, whose index names its brush
  // cell in the brush tile row under the canvas row, of brushSide cells.
  SWetCoverRow cover;
  SWetDepositColumns columns;
  const SNibPlace* places;
  const CPaintCell* brush;
  int brushSide;
  // The colour the picked-up paint moves toward, by the pull (and its
  // weight out of 256, as the colour mixer takes it); the step of the
  // alpha per unit of coverage; the metallic level the brush drifts to.
  PixelARGB paint;
  float pull;
  uint32_t pullWeight;
  float rate;
  int metal;
  // The colour mixer's model: the lanes follow only plain blending.
  int realBlending;
};

// The cells of the piece that give paint, and what they leave.
struct SWetPickups {
  // Bit i % 64 of word i / 64: cell i gives.
  uint64_t found[kWetPickupWords];
  // For the k-th cell that gives, in the order the cells come.
  PixelARGB colour[kWetPickupCells];
  uint32_t metallic[kWetPickupCells];
};

// For the count canvas cells from column first (relative to the box's
// left).
void PickUpWetCells(const SWetPickupRow& row, const CPaintCell* canvas, int first, int count,
                    SWetPickups* out);
void PickUpWetCellsAvx2(const SWetPickupRow& row, const CPaintCell* canvas, int first, int count,
                        SWetPickups* out);
