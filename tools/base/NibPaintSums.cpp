#include "tools/base/NibPaintSums.h"

#include <emmintrin.h>

#include <algorithm>

#include "framework/imaging/ProcessorFeatures.h"
#include "tools/base/NibPaintAlike.h"
#include "tools/base/NibSamplePair.h"

CNibPaintSums::EForm CNibPaintSums::BestForm() {
  static const EForm best = ProcessorHasAvx2() ? EForm::kAvx2 : EForm::kSse2;
  return best;
}

namespace {

// The runs of samples alike in all but depth: colour, shine and metallic,
// words 0, 2 and 3, compared at once. A head alike throughout, as a loaded
// brush's often is, is one run, found without following it: true for it.
bool FindRuns(const SPaintSample* head, uint8_t sameFrom[SStrokeInputState::kPaintSamples]) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  if (PaintAlikeThroughout(head)) {
    std::fill_n(sameFrom, kSamples, uint8_t{0});
    return true;
  }
  auto words = [head](int i) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(head + i));
  };
  __m128i previous = words(0);
  uint8_t from = 0;
  sameFrom[0] = 0;
  for (int i = 1; i < kSamples; ++i) {
    const __m128i current = words(i);
    const int equal = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(current, previous)));
    from = (equal | 0x2) != 0xF ? static_cast<uint8_t>(i) : from;
    sameFrom[i] = from;
    previous = current;
  }
  return false;
}

// Every sample of the head of the first one's colour and metallic value.
bool OneColourThroughout(const SPaintSample* head) {
  return AlikeIn(SamplesApart(head), _mm_setr_epi32(-1, 0, 0, -1));
}

}  // namespace

void CNibPaintSums::Build(const SPaintSample* older, const SPaintSample* newer, EForm form) {
  m_form = form;
  if (!m_wanted) {
    m_ready = false;
    return;
  }
  const auto findRuns = form == EForm::kAvx2 ? FindRunsAvx2 : FindRuns;
  const bool newerAlike = findRuns(newer, m_sameFrom[0]);
  const bool olderAlike = findRuns(older, m_sameFrom[1]);
  m_older = older;
  m_newer = newer;
  m_depthsOnly.store(false, std::memory_order_relaxed);
  if (form == EForm::kAvx2) {
    const SPaintSample& n = newer[0];
    const SPaintSample& o = older[0];
    const bool firstsAlike = (n.colour >> 24) != 0 && n.colour == o.colour && n.value7 == o.value7;
    const bool depthsOnly =
        firstsAlike &&
        ((m_depthsAloneForOnePaint && newerAlike && olderAlike && n.value6 == o.value6) ||
         (m_depthsAloneForOneColour && OneColourThroughout(newer) && OneColourThroughout(older)));
    BuildAvx2(older, newer, depthsOnly);
    m_depthsOnly.store(depthsOnly, std::memory_order_release);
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
