#pragma once
#include <cstdint>

#include "tools/OilPaintDabLanes.h"
#include "tools/base/DabRun.h"

// The palette knife's blade dab (the cell rules of
// CPaletteKnifeNew::ComputeDab after its paint read) for eight cells of a
// run at once, given the blade's paint and cover at each. The AVX2 form
// takes every float step in its order, without contraction, and every
// integer step with the same widths, so that each lane gives the single
// call's cell. It is called only where the processor has AVX2.

// What the cells of one piece share, read once from the knife.
struct SKnifeCellTerms {
  float oldPressure;
  // The newer pressure less the older.
  float pressureStep;
  int oldMin, newMin, oldMax, newMax;
};

// The dab of the run's cells from..from + lanes - 1 (lanes 1..8), the
// blade's paint and cover in lanes 0..lanes - 1 of nib: depth, wetness, the
// thin paint's alpha and the deposits that need no mixing are written to
// the cells. Each deposit left to mix has bit k of *mixes set and its alpha
// in strength[k]. False, nothing written, where a value lies beyond what
// the lanes round.
bool LayKnifeCellsAvx2(const SKnifeCellTerms& terms, const SOilNib& nib, const SDabRun& run,
                       int from, int lanes, int32_t strength[kOilLanes], int* mixes);
