// The nib's falloffs along a chord of its disc, eight cells at a time.
#include <immintrin.h>

#include "tools/SmudgeChordFalloffs.h"
#include "tools/base/LanesAvx2.h"
#include "tools/base/StrokeFalloffTable.h"

namespace smudge {

int ChordFalloffsOfSquaresAvx2(float* weights, const SChord& chord, int left, const float* squares,
                               float dy) {
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 dydy = _mm256_set1_ps(dy * dy);
  const __m256 lastIndex = _mm256_set1_ps(static_cast<float>(kStrokeFalloffEntries - 1));
  const __m256 outside = _mm256_set1_ps(kOutsideDisc);
  int x = chord.first;
  for (; x + 8 <= chord.end; x += 8) {
    const __m256 d2 = _mm256_add_ps(_mm256_loadu_ps(squares + (x - left)), dydy);
    const __m256 inside = _mm256_cmp_ps(d2, one, _CMP_LT_OQ);
    // Inside the disc d2 lies in 0..1, so is its index in the table;
    // outside it the index is kept to the table and the weight dropped.
    const __m256i index = _mm256_min_epi32(
        _mm256_max_epi32(_mm256_cvtps_epi32(_mm256_and_ps(_mm256_mul_ps(d2, lastIndex), inside)),
                         _mm256_setzero_si256()),
        _mm256_set1_epi32(kStrokeFalloffEntries - 1));
    const __m256 falloff = EntriesOfInside(StrokeFalloffTable, index, _mm256_castps_si256(inside));
    _mm256_storeu_ps(weights + (x - left), _mm256_blendv_ps(outside, falloff, inside));
  }
  return x;
}

}  // namespace smudge
