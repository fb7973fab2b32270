// Compiled with AVX2 enabled and without contraction (see CMakeLists.txt):
// only called where the processor has it. Two samples of both heads at a
// time, and two quantities to a vector of terms, their running sums the
// same additions lane by lane as the SSE2 form's, so the same sums.
#include <immintrin.h>

#include <algorithm>

#include "tools/base/NibPaintSums.h"
#include "tools/base/NibSamplePair.h"

namespace {

// The vectors of quantities summed: all, the depth's (with the shine)
// alone, or all but that one to complete sums of it; the last leaves the
// sums' readiness as it was found.
constexpr int kDepthVector = CNibPaintSums::kDepth / 2;
struct SAllVectors {
  static constexpr int kFirst = 0, kEnd = CNibPaintSums::kQuantities / 2, kSkipped = -1;
  static constexpr bool kFindsReady = true;
};
struct SDepthVector {
  static constexpr int kFirst = kDepthVector, kEnd = kFirst + 1, kSkipped = -1;
  static constexpr bool kFindsReady = true;
};
struct SOtherVectors {
  static constexpr int kFirst = 0, kEnd = CNibPaintSums::kQuantities / 2,
                       kSkipped = kDepthVector;
  static constexpr bool kFindsReady = false;
};

}  // namespace

bool CNibPaintSums::FindRunsAvx2(const SPaintSample* head,
                                 uint8_t sameFrom[SStrokeInputState::kPaintSamples]) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  static_assert(kSamples % 4 == 0);
  // Samples i and i + 1 in the low and high halves.
  auto two = [head](int i) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(head + i));
  };
  // Colour, shine and metallic, words 0, 2 and 3, of the low sample, the high
  // one and both.
  const __m256i low = _mm256_setr_epi32(-1, 0, -1, -1, 0, 0, 0, 0);
  const __m256i high = _mm256_setr_epi32(0, 0, 0, 0, -1, 0, -1, -1);
  const __m256i both = _mm256_or_si256(low, high);
  const __m256i first = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(head)));
  __m256i apart[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
  for (int i = 0; i < kSamples; i += 4) {
    apart[0] = _mm256_or_si256(apart[0], _mm256_xor_si256(two(i), first));
    apart[1] = _mm256_or_si256(apart[1], _mm256_xor_si256(two(i + 2), first));
  }
  if (_mm256_testz_si256(_mm256_or_si256(apart[0], apart[1]), both)) {
    std::fill_n(sameFrom, kSamples, uint8_t{0});
    return true;
  }
  // Samples i and i + 1 against i - 1 and i: a run starts where a sample
  // differs from the one before.
  uint8_t from = 0;
  sameFrom[0] = 0;
  int i = 1;
  for (; i + 1 < kSamples; i += 2) {
    const __m256i differs = _mm256_xor_si256(two(i), two(i - 1));
    from = _mm256_testz_si256(differs, low) ? from : static_cast<uint8_t>(i);
    sameFrom[i] = from;
    from = _mm256_testz_si256(differs, high) ? from : static_cast<uint8_t>(i + 1);
    sameFrom[i + 1] = from;
  }
  const __m128i last = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(head + i)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(head + i - 1)));
  sameFrom[i] = _mm_testz_si128(last, _mm256_castsi256_si128(low)) ? from : static_cast<uint8_t>(i);
  return false;
}

void CNibPaintSums::BuildAvx2(const SPaintSample* older, const SPaintSample* newer,
                              bool depthsOnly) {
  if (depthsOnly) {
    BuildVectorsAvx2<SDepthVector>(older, newer);
  } else {
    BuildVectorsAvx2<SAllVectors>(older, newer);
  }
}

void CNibPaintSums::Complete() const {
  const std::lock_guard<std::mutex> hold(m_completing);
  if (!m_depthsOnly.load(std::memory_order_relaxed)) return;
  // Readers of the depths may read on meanwhile: the other vectors are
  // apart from theirs. The sums stand for the same heads throughout, only
  // more of them written out.
  const_cast<CNibPaintSums*>(this)->BuildVectorsAvx2<SOtherVectors>(m_older, m_newer);
  m_depthsOnly.store(false, std::memory_order_release);
}

template <class Vectors>
void CNibPaintSums::BuildVectorsAvx2(const SPaintSample* older, const SPaintSample* newer) {
  constexpr int kVectors = kQuantities / 2;
  __m256d sums[kVectors];
  for (int v = Vectors::kFirst; v < Vectors::kEnd; ++v) {
    if (v == Vectors::kSkipped) continue;
    sums[v] = _mm256_setzero_pd();
    _mm256_store_pd(m_upTo[0].pairs[2 * v], sums[v]);
  }
  auto twoSamples = [](const SPaintSample* head) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(head));
  };
  __m256i outside = _mm256_setzero_si256();
  static_assert(SStrokeInputState::kPaintSamples % 2 == 0);
  for (int i = 0; i < SStrokeInputState::kPaintSamples; i += 2) {
    // Sample i in the low half, i + 1 in the high half.
    __m256i quantities[kQuantities], beyond;
    PairQuantities(twoSamples(newer + i), twoSamples(older + i), quantities, &beyond);
    outside = _mm256_or_si256(outside, beyond);
    // Unrolled, so that the sums stay in registers.
#pragma GCC unroll 4
    for (int v = Vectors::kFirst; v < Vectors::kEnd; ++v) {
      if (v == Vectors::kSkipped) continue;
      const __m256i both = _mm256_unpacklo_epi64(quantities[2 * v], quantities[2 * v + 1]);
      const __m256d first = _mm256_cvtepi32_pd(_mm256_castsi256_si128(both));
      const __m256d second = _mm256_cvtepi32_pd(_mm256_extracti128_si256(both, 1));
      _mm256_store_pd(m_samples[i].pairs[2 * v], first);
      sums[v] = _mm256_add_pd(sums[v], first);
      _mm256_store_pd(m_upTo[i + 1].pairs[2 * v], sums[v]);
      _mm256_store_pd(m_samples[i + 1].pairs[2 * v], second);
      sums[v] = _mm256_add_pd(sums[v], second);
      _mm256_store_pd(m_upTo[i + 2].pairs[2 * v], sums[v]);
    }
  }
  if (!Vectors::kFindsReady) return;
  // Words 0 and 1 of each half are the heads'.
  m_ready = _mm256_testz_si256(outside, _mm256_setr_epi32(-1, -1, 0, 0, -1, -1, 0, 0)) != 0;
}
