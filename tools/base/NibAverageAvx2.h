#pragma once
#include "tools/base/NibPaintSums.h"

struct CPaintCell;

// The samples that one cell of the averaging nib sampler covers: two edge
// samples at their weights and the whole samples first..end - 1 between.
struct SSpanSamples {
  int before;
  float beforeWeight;
  int first;
  int end;
  int last;
  float lastWeight;
};

// Both heads' paint over the span out of the sums, normalised, blended by
// the new head's weight and packed into the cell, four quantities to a
// vector: the same IEEE steps as the SSE2 form, so the same cell to the
// bit. False, with the cell untouched, unless both heads hold paint there.
// Only where the processor has AVX2.
bool BlendBothHeadsAvx2(const CNibPaintSums& sums, const SSpanSamples& span, float newWeight,
                        CPaintCell* cell);
