#pragma once
// Whether a head's samples all hold the same paint in some of their words,
// compared a sample at a time, with SSE2.
#include <emmintrin.h>

#include "tools/base/StrokeInputState.h"

// The bits in which some sample differs from the first, for each of a
// sample's four words.
[[gnu::always_inline]] inline __m128i SamplesApart(const SPaintSample* head) {
  auto sample = [head](int i) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(head + i));
  };
  const __m128i first = sample(0);
  __m128i apart[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
  static_assert(SStrokeInputState::kPaintSamples % 2 == 0);
  for (int i = 0; i < SStrokeInputState::kPaintSamples; i += 2) {
    apart[0] = _mm_or_si128(apart[0], _mm_xor_si128(sample(i), first));
    apart[1] = _mm_or_si128(apart[1], _mm_xor_si128(sample(i + 1), first));
  }
  return _mm_or_si128(apart[0], apart[1]);
}

// No sample differs in the bits that words (a mask of a sample's four
// words) picks.
[[gnu::always_inline]] inline bool AlikeIn(__m128i apart, __m128i words) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(apart, words), _mm_setzero_si128())) ==
         0xFFFF;
}

// The same paint but for the depths and loads: colour, shine and metallic
// (words 0, 2 and 3).
inline __m128i PaintWords() { return _mm_setr_epi32(-1, 0, -1, -1); }
// The same red, green and blue, shine and metallic, whatever the alphas.
inline __m128i ColourWords() { return _mm_setr_epi32(0xFFFFFF, 0, -1, -1); }

[[gnu::always_inline]] inline bool PaintAlikeThroughout(const SPaintSample* head) {
  return AlikeIn(SamplesApart(head), PaintWords());
}
