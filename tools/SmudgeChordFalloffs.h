#pragma once
#include <vector>

#include "tools/SmudgeCellRules.h"

namespace smudge {

// ((x - centre) / radius) squared for the columns x of [left, right), into
// squares[x - left]: the same at every row of a disc, so a box's rows share
// them. Seven entries more are kept past right for the lanes.
void ColumnSquares(std::vector<float>* squares, int left, int right, float centre, float radius);

// ChordFalloffs from the columns' squares that ColumnSquares gave for left.
inline void ChordFalloffsOfSquares(float* weights, const SChord& chord, int left,
                                   const float* squares, float dy) {
  for (int x = chord.first; x < chord.end; ++x) {
    const float d2 = squares[x - left] + dy * dy;
    weights[x - left] = d2 < 1.0f ? NibFalloff(d2) : kOutsideDisc;
  }
}

// ChordFalloffsOfSquares with the same values, the chord's cells in whole
// eights through AVX2 lanes where the processor has them.
void ChordFalloffsOfSquaresInLanes(float* weights, const SChord& chord, int left,
                                   const float* squares, float dy);

// ChordFalloffs likewise.
void ChordFalloffsInLanes(float* weights, const SChord& chord, int left, float centre, float radius,
                          float dy);

// The lanes' part, from the chord's first cell: the first cell left.
int ChordFalloffsOfSquaresAvx2(float* weights, const SChord& chord, int left, const float* squares,
                               float dy);

}  // namespace smudge
