#pragma once
#include "tools/SmudgeCellRules.h"

namespace smudge {

// ChordFalloffs with the same values, the chord's cells in whole eights
// through AVX2 lanes where the processor has them.
void ChordFalloffsInLanes(float* weights, const SChord& chord, int left, float centre, float radius,
                          float dy);

// The lanes' part, from the chord's first cell: the first cell left.
int ChordFalloffsAvx2(float* weights, const SChord& chord, int left, float centre, float radius,
                      float dy);

}  // namespace smudge
