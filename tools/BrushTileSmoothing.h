#pragma once
#include <cstddef>

struct CPaintCell;

// The watercolour's [1 2 1] / 4 smoothing of the brush tile over its nib
// box, in place: rows of side cells, stride cells apart, rows first, then
// columns, each line from its cells as they were before it changed; lines
// shorter than 3 cells are left alone. Colour bytes round with + 2, the
// metallic byte with + 1 along rows and + 2 across; a line's end cells are
// the mean of the two (rounded down). The column pass clears the wet and
// shine byte (the pickup marks); the depth is never touched. side is at
// most 80.
void SmoothBrushCells(CPaintCell* top, ptrdiff_t stride, int side, int rows);
// The same, four cells to a register. Compiled with AVX2: only called where
// the processor has it.
void SmoothBrushCellsAvx2(CPaintCell* top, ptrdiff_t stride, int side, int rows);
