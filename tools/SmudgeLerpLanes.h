#pragma once
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"
#include "tools/SmudgeCellRules.h"
#include "tools/SmudgeFleckAmounts.h"

// The scatter's cell moves eight at a time in AVX2 lanes under plain
// blending. Every lane takes the steps of CCellLerp::ByDepth in the same
// order with the same roundings, so each cell gets the very bytes the cell
// by cell move gives it. Callers check the processor first.
namespace smudge {

// cells[i] moved toward toward[i] by amounts[i], i < 8. A cell may not be
// one of the toward cells.
void PlainLerpByDepthEight(CPaintCell* const cells[8], const CPaintCell toward[8],
                           const float amounts[8]);

// count cells side by side from column column of the fleck's destination
// row y moved toward the paint beside them in toward (null: all-zero
// cells) by FleckAmount, where it is above 0 and the paint differs,
// keeping the layer's transparency as kept says: the columns that changed.
// The weights are made only for eights with a cell whose paint differs.
// Neither run may hold a cell of the other.
SChangedRun FleckRunAvx2(CPaintCell* cells, const CPaintCell* toward, const SScatterSizes& sizes,
                         const SFleck& fleck, const CPaddedStamp& padded, int column, int y,
                         int count, const SKeptAlpha& kept);

// Every row of a fleck whose destination tiles are all there and whose
// sources lie on other rows or to the right on the same row, from the
// bottom up when upward, else from the top down: each row's chord (taken
// into rows.chords by row from the top) moved as FleckRunAvx2 moves it, in
// the spans that stay in one destination and one source tile. rows.first[j]
// and rows.last[j] receive row j's changed columns, last below first where
// none changed.
void FleckBoxAvx2(CPaintCellMap& map, const SScatterSizes& sizes, const SFleck& fleck,
                  const CPaddedStamp& padded, bool upward, const SKeptAlpha& kept,
                  SFleckRows& rows);

}  // namespace smudge
