#include "tools/SmudgeChordFalloffs.h"

#include "framework/imaging/ProcessorFeatures.h"

namespace smudge {

void ChordFalloffsInLanes(float* weights, const SChord& chord, int left, float centre, float radius,
                          float dy) {
  static const bool avx2 = ProcessorHasAvx2();
  const int done = avx2 ? ChordFalloffsAvx2(weights, chord, left, centre, radius, dy) : chord.first;
  ChordFalloffs(weights, {done, chord.end}, left, centre, radius, dy);
}

}  // namespace smudge
