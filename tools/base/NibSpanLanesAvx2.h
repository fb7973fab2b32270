#pragma once
// Include only in files compiled with AVX2 enabled (see LanesAvx2.h).
#include "tools/base/LanesAvx2.h"
#include "tools/base/StrokeInputState.h"

namespace {

// The samples a wide nib's cell averages, eight cells at a time, found as
// the cell-by-cell read finds them: first..end - 1 whole, the one before
// first by its share, from low to high along the nib.
struct SNibSpanLanes {
  Floats low, high;
  Ints first, end, before;
  Floats beforeShare;
};

[[maybe_unused]] SNibSpanLanes NibSpanLanes(Floats centre, Floats perPixel) {
  constexpr float kSamples = SStrokeInputState::kPaintSamples;
  SNibSpanLanes span;
  // Halving is exact either way.
  const Floats half = _mm256_mul_ps(perPixel, All(0.5f));
  // The operands in the order that gives std::max's and std::min's answer.
  span.low = _mm256_max_ps(_mm256_sub_ps(centre, half), _mm256_setzero_ps());
  span.high = _mm256_min_ps(_mm256_add_ps(centre, half), All(kSamples));
  span.first = Round(_mm256_add_ps(span.low, All(0.5f)));
  span.end = Round(_mm256_sub_ps(span.high, All(0.5f)));
  span.before = _mm256_max_epi32(_mm256_sub_epi32(span.first, All(1)), _mm256_setzero_si256());
  span.beforeShare = _mm256_sub_ps(All(1.0f), _mm256_sub_ps(span.low, ToFloat(span.before)));
  return span;
}

// The sample the spans end in, and its share.
[[maybe_unused]] Ints LastOf(const SNibSpanLanes& span) {
  return Clamp(span.end, 0, SStrokeInputState::kPaintSamples - 1);
}
[[maybe_unused]] Floats LastShareOf(const SNibSpanLanes& span, Ints last) {
  return _mm256_sub_ps(span.high, ToFloat(last));
}

// The profile's first values at the sample indexes (a sample is two
// floats).
[[maybe_unused]] Floats ProfileAt(const float* profile, Ints index) {
  return _mm256_i32gather_ps(profile, _mm256_slli_epi32(index, 1), 4);
}

// The profile's first values over the spans per pixel, the partial samples
// at both ends weighed by their share, in the cell-by-cell read's order.
[[maybe_unused]] Floats SpanProfileAverage(const float* profile, const SNibSpanLanes& span,
                                           Floats perPixel) {
  constexpr int kLastSample = SStrokeInputState::kPaintSamples - 1;
  Floats sum = _mm256_add_ps(_mm256_setzero_ps(),
                             _mm256_mul_ps(ProfileAt(profile, span.before), span.beforeShare));
  // The whole samples, as many steps as the lane with most has; a counted
  // loop, so that the reads can run ahead of the sums.
  const Ints whole = _mm256_sub_epi32(span.end, span.first);
  __m128i most = _mm_max_epi32(_mm256_castsi256_si128(whole), _mm256_extracti128_si256(whole, 1));
  most = _mm_max_epi32(most, _mm_shuffle_epi32(most, _MM_SHUFFLE(1, 0, 3, 2)));
  const int steps =
      _mm_cvtsi128_si32(_mm_max_epi32(most, _mm_shuffle_epi32(most, _MM_SHUFFLE(2, 3, 0, 1))));
  Ints i = span.first;
  for (int k = 0; k < steps; ++k, i = _mm256_add_epi32(i, All(1))) {
    const Ints inside = _mm256_cmpgt_epi32(whole, All(k));
    const Floats more = _mm256_add_ps(sum, ProfileAt(profile, Clamp(i, 0, kLastSample)));
    sum = Select(_mm256_castsi256_ps(inside), more, sum);
  }
  const Ints last = LastOf(span);
  sum = _mm256_add_ps(sum, _mm256_mul_ps(ProfileAt(profile, last), LastShareOf(span, last)));
  return _mm256_div_ps(sum, perPixel);
}

}  // namespace
