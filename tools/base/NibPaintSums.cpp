#include "tools/base/NibPaintSums.h"

#include <emmintrin.h>

#include "framework/imaging/ProcessorFeatures.h"
#include "tools/base/NibSamplePair.h"

CNibPaintSums::EForm CNibPaintSums::BestForm() {
  static const EForm best = ProcessorHasAvx2() ? EForm::kAvx2 : EForm::kSse2;
  return best;
}

void CNibPaintSums::Build(const SPaintSample* older, const SPaintSample* newer, EForm form) {
  m_form = form;
  if (form == EForm::kAvx2) {
    BuildAvx2(older, newer);
    return;
  }
  __m128d sums[kQuantities];
  for (int q = 0; q < kQuantities; ++q) {
    sums[q] = _mm_setzero_pd();
    _mm_store_pd(m_upTo[0].pairs[q], sums[q]);
  }
  __m128i outside = _mm_setzero_si128();
  for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
    const SSamplePair pair(newer[i], older[i]);
    outside = _mm_or_si128(outside, pair.outside);
    // Unrolled, so that the sums stay in registers.
#pragma GCC unroll 8
    for (int q = 0; q < kQuantities; ++q) {
      const __m128d terms = _mm_cvtepi32_pd(pair.quantities[q]);
      _mm_store_pd(m_samples[i].pairs[q], terms);
      sums[q] = _mm_add_pd(sums[q], terms);
      _mm_store_pd(m_upTo[i + 1].pairs[q], sums[q]);
    }
  }
  m_ready = (_mm_cvtsi128_si64(outside)) == 0;
}
