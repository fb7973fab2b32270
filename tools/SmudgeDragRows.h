#pragma once
#include "paint/cells/PaintCell.h"
#include "tools/SmudgeCellRules.h"

// The drag pass's cell work along a run of one row, eight cells at a time
// in AVX2 lanes under plain blending, for targets without a mask: each
// cell comes out as the pass's cell-by-cell walk leaves it. Only for
// processors that have AVX2 (ProcessorHasAvx2).
namespace smudge {

// Moves count carry cells toward the cells behind them (null: a run of no
// tile, all-zero cells): a carry cell that holds nothing becomes a copy of
// its cell, one that differs from it moves toward it by the amount.
void DragPickUpRunAvx2(CPaintCell* carried, const CPaintCell* behind, int count, float amount);

// DragPickUpRunAvx2 with the same carry, sixteen cells at a time in
// AVX-512 lanes where the amount lies between the ends and the paint is not
// opaque throughout. Only for processors that have AVX-512 F and BW
// (ProcessorHasAvx512) besides AVX2 and FMA.
void DragPickUpRunAvx512(CPaintCell* carried, const CPaintCell* behind, int count, float amount);

// Moves count layer cells toward the carry cells by their falloffs
// (kOutsideDisc outside the nib) times the strength, at most 1, where the
// weight is above 0 and the carry cell holds paint other than the cell's,
// keeping the layer's transparency as kept says.
SChangedRun DragLayDownRunAvx2(CPaintCell* cells, const CPaintCell* carried, const float* falloffs,
                               int count, float strength, const SKeptAlpha& kept);

// DragLayDownRunAvx2 with the same cells and changed columns, sixteen cells
// at a time in AVX-512 lanes, for the same processors as
// DragPickUpRunAvx512.
SChangedRun DragLayDownRunAvx512(CPaintCell* cells, const CPaintCell* carried,
                                 const float* falloffs, int count, float strength,
                                 const SKeptAlpha& kept);

}  // namespace smudge
