#pragma once
// The averaging read of the nib's shine alone, out of the sums, for a
// reader that has found both heads holding one colour and one metallic
// value over all their samples and so knows the rest of the read already:
// the colour and metallic averages of one value are that value exactly.
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

#include "tools/base/NibAverageAvx2.h"
#include "tools/base/NibPaintSums.h"

// The shine (even) the full averaging read gives over the span's samples,
// with the newer head weighted by newWeight: the same IEEE steps in the
// same order as BlendBothHeadsAvx2 takes for it. False where the weights of
// either head sum to 0 there, which the full read takes for a head without
// paint.
[[gnu::always_inline]] inline bool AverageNibShine(const CNibPaintSums& sums,
                                                   const SSpanSamples& span, float newWeight,
                                                   uint32_t* shine) {
  constexpr int kShine = CNibPaintSums::kShine;
  constexpr int kCount = CNibPaintSums::kCount;
  // [newer, older] of each: the edge before, the whole samples, the edge
  // after, in that order.
  __m128d value = _mm_setzero_pd(), count = _mm_setzero_pd();
  auto edge = [&](int i, float weight) __attribute__((always_inline)) {
    const __m128d w = _mm_set1_pd(static_cast<double>(weight));
    const auto& terms = sums.Sample(i).pairs;
    value = _mm_add_pd(value, _mm_mul_pd(_mm_load_pd(terms[kShine]), w));
    count = _mm_add_pd(count, _mm_mul_pd(_mm_load_pd(terms[kCount]), w));
  };
  edge(span.before, span.beforeWeight);
  if (span.end > span.first) {
    const auto& low = sums.UpTo(span.first).pairs;
    const auto& high = sums.UpTo(span.end).pairs;
    value = _mm_add_pd(value, _mm_sub_pd(_mm_load_pd(high[kShine]), _mm_load_pd(low[kShine])));
    count = _mm_add_pd(count, _mm_sub_pd(_mm_load_pd(high[kCount]), _mm_load_pd(low[kCount])));
  }
  edge(span.last, span.lastWeight);
  if (_mm_movemask_pd(_mm_cmpneq_pd(count, _mm_setzero_pd())) != 3) return false;
  const __m128d average = _mm_div_pd(value, count);
  const double n = _mm_cvtsd_f64(average);
  const double o = _mm_cvtsd_f64(_mm_unpackhi_pd(average, average));
  const double u = 1.0 - newWeight;
  // To a float first, then to the nearest whole number, ties to even.
  const int level = _mm_cvtss_si32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(n + u * (o - n))));
  *shine = static_cast<uint32_t>(std::clamp(level, 0, 255)) & 0xFEu;
  return true;
}
