/*
 * Fills a chord's falloff weights from squared column distances, AVX2 lanes taking the whole
 * eights and the scalar loop the rest.
 */
#include "tools/SmudgeChordFalloffs.h"

#include "framework/imaging/ProcessorFeatures.h"

namespace smudge {

void ColumnSquares(std::vector<float>* squares, int left, int right, float centre, float radius) {
  // The clamp keeps a reversed range from wrapping to a huge size.
  squares->resize(static_cast<size_t>(std::max(0, right - left) + 7));
  for (int x = left; x < right; ++x) {
    const float dx = (static_cast<float>(x) - centre) / radius;
    (*squares)[x - left] = dx * dx;
  }
}

void ChordFalloffsOfSquaresInLanes(float* weights, const SChord& chord, int left,
                                   const float* squares, float dy) {
  static const bool avx2 = ProcessorHasAvx2();
  // For a chord of 3 to 22 the lanes fill 3 to 18 and return 19; without AVX2 the scalar loop
  // starts at chord.first.
  const int done = avx2 ? ChordFalloffsOfSquaresAvx2(weights, chord, left, squares, dy) : chord.first;
  ChordFalloffsOfSquares(weights, {done, chord.end}, left, squares, dy);
}

void ChordFalloffsInLanes(float* weights, const SChord& chord, int left, float centre, float radius,
                          float dy) {
  std::vector<float> squares;
  ColumnSquares(&squares, chord.first, chord.end, centre, radius);
  // The squares start at chord.first, so weights shifts equally and column x still lands in
  // weights[x - left].
  ChordFalloffsOfSquaresInLanes(weights + (chord.first - left), {chord.first, chord.end},
                                chord.first, squares.data(), dy);
}

}  // namespace smudge
