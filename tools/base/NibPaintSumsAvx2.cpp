// Compiled with AVX2 enabled and without contraction (see CMakeLists.txt):
// only called where the processor has it. Two quantities of both heads to
// a vector, their terms and running sums the same additions lane by lane
// as the SSE2 form's, so the same sums.
#include <immintrin.h>

#include "tools/base/NibPaintSums.h"
#include "tools/base/NibSamplePair.h"

void CNibPaintSums::BuildAvx2(const SPaintSample* older, const SPaintSample* newer) {
  constexpr int kVectors = kQuantities / 2;
  __m256d sums[kVectors];
  for (int v = 0; v < kVectors; ++v) {
    sums[v] = _mm256_setzero_pd();
    _mm256_store_pd(m_upTo[0].pairs[2 * v], sums[v]);
  }
  __m128i outside = _mm_setzero_si128();
  for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
    const SSamplePair pair(newer[i], older[i]);
    outside = _mm_or_si128(outside, pair.outside);
    // Unrolled, so that the sums stay in registers.
#pragma GCC unroll 4
    for (int v = 0; v < kVectors; ++v) {
      const __m256d terms = _mm256_cvtepi32_pd(
          _mm_unpacklo_epi64(pair.quantities[2 * v], pair.quantities[2 * v + 1]));
      _mm256_store_pd(m_samples[i].pairs[2 * v], terms);
      sums[v] = _mm256_add_pd(sums[v], terms);
      _mm256_store_pd(m_upTo[i + 1].pairs[2 * v], sums[v]);
    }
  }
  m_ready = (_mm_cvtsi128_si64(outside)) == 0;
}
