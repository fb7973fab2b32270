#pragma once

#include "paint/cells/PaintCell.h"
#include "tools/WaterColourDepositLanes.h"

// The deposit's mixing of a piece's changed cells: each canvas cell whose
// bit is set in laid.changed moves toward its laid cell by the square of
// its mix share, as CPaintColourMixer::LerpCells moves it, and is marked
// wet; the others are left as they are. count is at most kWetPieceCells.
void MixWetDeposit(CPaintCell* cells, const SWetLaid& laid, const SWetShapes& shapes, int count);
// The same eight cells at a time, for the mixer's plain blending alone,
// with the very bytes; called only where the processor has AVX2 (and so
// FMA).
void MixWetDepositAvx2(CPaintCell* cells, const SWetLaid& laid, const SWetShapes& shapes,
                       int count);
