#pragma once
#include <cstdint>

#include "tools/OilPaintDabLanes.h"
#include "tools/base/DabRun.h"

// The paint roller's dab (CPaintRoller::LayNib) for eight cells of a run at
// once, given the nib's paint and amount at each. The AVX2 form takes every
// float step in its order, without contraction, and every integer step
// with the same widths, so that each lane gives the single call's cell. It
// is called only where the processor has AVX2.

// What the cells of one piece share, read once from the roller.
struct SRollerCellTerms {
  float oldPressure;
  // The newer pressure less the older.
  float pressureStep;
  // Of the nib's depth laid, by the thinners: 1 - thinners / 2.
  float depthShare;
  int oldMin, newMin, oldMax, newMax;
};

// The dab of the run's cells from..from + lanes - 1 (lanes 1..8), the nib's
// paint and amount in lanes 0..lanes - 1 of nib: depth, wetness, scraping
// and the deposits that need no mixing are written to the cells. Each
// deposit left to mix has bit k of *mixes set and its alpha in strength[k].
// False, nothing written, where a value lies beyond what the lanes round.
bool LayRollerCellsAvx2(const SRollerCellTerms& terms, const SOilNib& nib, const SDabRun& run,
                        int from, int lanes, int32_t strength[kOilLanes], int* mixes);
