#pragma once
#include "paint/cells/PaintCell.h"

// The scatter's cell moves eight at a time in AVX2 lanes under plain
// blending. Every lane takes the steps of CCellLerp::ByDepth in the same
// order with the same roundings, so each cell gets the very bytes the cell
// by cell move gives it. Callers check the processor first.
namespace smudge {

// cells[i] moved toward toward[i] by amounts[i], i < 8. A cell may not be
// one of the toward cells.
void PlainLerpByDepthEight(CPaintCell* const cells[8], const CPaintCell toward[8],
                           const float amounts[8]);

}  // namespace smudge
