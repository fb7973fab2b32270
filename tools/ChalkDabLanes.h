#pragma once
#include <cstdint>

#include "tools/base/DabRun.h"
#include "tools/base/StrokeInputState.h"

// The chalk's dab for eight cells of a run at once, in the body of a
// stroke. The AVX2 form takes
// every float step of the single cell's form in its order, without
// contraction, and every integer step with the same widths, so that each
// lane gives the single cell's values; it is called only where the
// processor has AVX2.

inline constexpr int kChalkLanes = 8;

// What the cells of one piece share, read once from the tool.
struct SChalkPiece {
  const SNibProfileSample* profile;
  int reversed;
  float oldPressure;
  float pressureRise;
  int oldMin, newMin, oldMax, newMax;
  // The stroke colour's alpha.
  float alpha;
};

// The alpha laid and the share of the height rubbed down at the run's
// cells from..from + lanes - 1 (lanes 1..8), in lanes 0..lanes - 1. False,
// leaving both as they were, where a value to round lies beyond the range
// the lanes round as a cell does.
bool ChalkCellsAvx2(const SChalkPiece& piece, const SDabRun& run, int from, int lanes,
                    int32_t laid[kChalkLanes], float rub[kChalkLanes]);
