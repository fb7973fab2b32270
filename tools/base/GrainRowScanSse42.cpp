// Four samples at a time: the range only ever widens, so a run of samples
// that all lie within it (or outside the dab) leaves it as it is whatever
// order the reference would take them in; a run with a sample that moves
// it is taken sample by sample.
#include <smmintrin.h>

#include <cstring>

#include "tools/base/GrainRowScan.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

// The scaled grain of the four samples from i on.
__m128i SamplesAt(const SGrainRowScan& row, int i) {
  if (!row.bytes) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.values + i));
  int32_t four;
  std::memcpy(&four, row.bytes + i, sizeof four);
  const __m128i bytes = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(four));
  const __m128i scaled =
      _mm_mullo_epi32(_mm_sub_epi32(bytes, _mm_set1_epi32(row.bias)), _mm_set1_epi32(row.strength));
  return _mm_sra_epi32(scaled, _mm_cvtsi32_si128(row.shift));
}

}  // namespace

void ScanGrainRowSse42(const SGrainRowScan& row, SGrainRange* range) {
  const __m128 centre = _mm_set1_ps(row.centreX);
  const __m128 scale = _mm_set1_ps(row.scale);
  const __m128 dy2 = _mm_set1_ps(row.dy2);
  const __m128i entries = _mm_set1_epi32(row.indexEnd);
  const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
  int i = 0;
  for (; i + 4 <= row.count; i += 4) {
    const __m128i columns = _mm_add_epi32(_mm_set1_epi32(row.firstColumn + i), steps);
    const __m128 dx = _mm_mul_ps(_mm_sub_ps(_mm_cvtepi32_ps(columns), centre), scale);
    // Rounded to nearest, halves to even, as RoundCellValue does.
    const __m128i index = _mm_cvtps_epi32(_mm_add_ps(dy2, _mm_mul_ps(dx, dx)));
    const __m128i inside = _mm_and_si128(_mm_cmpgt_epi32(entries, index),
                                         _mm_cmpgt_epi32(index, _mm_set1_epi32(-1)));
    const __m128i g = SamplesAt(row, i);
    int mask;
    if (range->high == 0) {
      mask = _mm_movemask_ps(_mm_castsi128_ps(inside));
    } else {
      const __m128i high = _mm_set1_epi32(range->high), low = _mm_set1_epi32(range->low);
      const __m128i above = _mm_cmpgt_epi32(g, high), below = _mm_cmpgt_epi32(low, g);
      mask = _mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(inside, _mm_or_si128(above, below))));
      if (mask == 0) continue;
      // A sample whose step rounds to nothing against the range as it
      // stands at the run's start rounds to nothing later too.
      alignas(16) int indices[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(indices),
                      _mm_min_epi32(index, _mm_set1_epi32(kStrokeFalloffEntries - 1)));
      const __m128i weight =
          _mm_setr_epi32(StrokeFalloffWeights[indices[0] < 0 ? 0 : indices[0]],
                         StrokeFalloffWeights[indices[1] < 0 ? 0 : indices[1]],
                         StrokeFalloffWeights[indices[2] < 0 ? 0 : indices[2]],
                         StrokeFalloffWeights[indices[3] < 0 ? 0 : indices[3]]);
      const __m128i gap = _mm_blendv_epi8(_mm_sub_epi32(low, g), _mm_sub_epi32(g, high), above);
      const __m128i step = _mm_srai_epi32(
          _mm_add_epi32(_mm_mullo_epi32(gap, weight), _mm_set1_epi32(127)), 8);
      mask &= _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(step, _mm_setzero_si128())));
    }
    if (mask == 0) continue;
    alignas(16) int indices[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(indices), index);
    for (int lane = 0; lane < 4; ++lane) {
      if (!(mask >> lane & 1)) continue;
      WidenGrainRange(range, GrainSampleAt(row, i + lane), StrokeFalloffWeights[indices[lane]]);
    }
  }
  if (i < row.count) ScanGrainRow(GrainRowFrom(row, i), range, EGrainRowScan::kReference);
}
