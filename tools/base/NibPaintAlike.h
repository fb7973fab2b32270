#pragma once
// Whether a head's samples all hold the same paint but for their depths and
// loads: colour, shine and metallic (words 0, 2 and 3), compared a sample
// at a time, with SSE2.
#include <emmintrin.h>

#include "tools/base/StrokeInputState.h"

[[gnu::always_inline]] inline bool PaintAlikeThroughout(const SPaintSample* head) {
  auto words = [head](int i) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(head + i));
  };
  const __m128i first = words(0);
  __m128i apart[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
  static_assert(SStrokeInputState::kPaintSamples % 2 == 0);
  for (int i = 0; i < SStrokeInputState::kPaintSamples; i += 2) {
    apart[0] = _mm_or_si128(apart[0], _mm_xor_si128(words(i), first));
    apart[1] = _mm_or_si128(apart[1], _mm_xor_si128(words(i + 1), first));
  }
  const __m128i paintWords = _mm_setr_epi32(-1, 0, -1, -1);
  const __m128i differs = _mm_and_si128(_mm_or_si128(apart[0], apart[1]), paintWords);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(differs, _mm_setzero_si128())) == 0xFFFF;
}
