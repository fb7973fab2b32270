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

}  // namespace
