#include "tools/base/NibPaintSums.h"

#include <emmintrin.h>

#include "framework/imaging/ProcessorFeatures.h"
#include "tools/base/NibSamplePair.h"

CNibPaintSums::EForm CNibPaintSums::BestForm() {
  static const EForm best = ProcessorHasAvx2() ? EForm::kAvx2 : EForm::kSse2;
  return best;
}

namespace {

// The runs of samples alike in all but depth.
void FindRuns(const SPaintSample* head, uint8_t sameFrom[SStrokeInputState::kPaintSamples]) {
  uint8_t from = 0;
  sameFrom[0] = 0;
  for (int i = 1; i < SStrokeInputState::kPaintSamples; ++i) {
    const SPaintSample& a = head[i - 1];
    const SPaintSample& b = head[i];
    if (a.colour != b.colour || a.value6 != b.value6 || a.value7 != b.value7) {
      from = static_cast<uint8_t>(i);
    }
    sameFrom[i] = from;
  }
}

}  // namespace

void CNibPaintSums::Build(const SPaintSample* older, const SPaintSample* newer, EForm form) {
  m_form = form;
  FindRuns(newer, m_sameFrom[0]);
  FindRuns(older, m_sameFrom[1]);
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
