#pragma once
// The point read of a nib wider than its samples, eight cells at a time:
// the profile and the paint between two samples, and the steps between
// them. Include only in files compiled with AVX2 enabled (see LanesAvx2.h).
#include <immintrin.h>

#include <cstdint>

#include "tools/base/LanesAvx2.h"
#include "tools/base/StrokeInputState.h"

namespace {

// a moved toward b by f / 256, rounded: GrainStep and Lerp8 lane by lane,
// for steps f of 0 or more whose product stays within 31 bits.
[[maybe_unused]] Ints StepToward(Ints a, Ints b, Ints f) {
  const Ints difference = _mm256_sub_epi32(b, a);
  const Ints step = _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(_mm256_abs_epi32(difference), f), All(127)), 8);
  return _mm256_add_epi32(a, _mm256_sign_epi32(step, difference));
}

// Every byte of the eight pixels moved toward q's by its pixel's weight
// (0..255), as LerpByWeight moves each channel. Words hold one byte each;
// a pixel's weight stands in all four of its words.
[[gnu::always_inline]] inline Ints StepBytes(Ints p, Ints q, Ints t) {
  const Ints zero = _mm256_setzero_si256();
  const Ints t2 = _mm256_or_si256(t, _mm256_slli_epi32(t, 16));
  auto half = [&](Ints pw, Ints qw, Ints tw) {
    const Ints difference = _mm256_sub_epi16(qw, pw);
    const Ints step =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_abs_epi16(difference), tw),
                                           _mm256_set1_epi16(127)),
                          8);
    return _mm256_add_epi16(pw, _mm256_sign_epi16(step, difference));
  };
  const Ints low = half(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi8(q, zero),
                        _mm256_unpacklo_epi32(t2, t2));
  const Ints high = half(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi8(q, zero),
                         _mm256_unpackhi_epi32(t2, t2));
  return _mm256_packus_epi16(low, high);
}

// The profile's first channel at samples i and i + 1 for each lane's i:
// a sample is two floats, so both lie in one 16-byte load.
[[gnu::always_inline]] inline void ProfilePairs(const SNibProfileSample* profile,
                                                const int32_t index[8], Floats* at, Floats* next) {
  static_assert(sizeof(SNibProfileSample) == 8);
  auto pair = [&](int k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(profile + index[k]));
  };
  Ints rows[4];
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k)
    rows[k] = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(k)), pair(k + 4), 1);
  const Ints low = _mm256_unpacklo_epi32(rows[0], rows[1]);
  const Ints high = _mm256_unpackhi_epi32(rows[0], rows[1]);
  const Ints low2 = _mm256_unpacklo_epi32(rows[2], rows[3]);
  const Ints high2 = _mm256_unpackhi_epi32(rows[2], rows[3]);
  *at = _mm256_castsi256_ps(_mm256_unpacklo_epi64(low, low2));
  *next = _mm256_castsi256_ps(_mm256_unpacklo_epi64(high, high2));
}

[[maybe_unused]] Ints Alpha(Ints colour) { return _mm256_srli_epi32(colour, 24); }
[[maybe_unused]] Ints ColourOnly(Ints colour) { return _mm256_and_si256(colour, All(0xFFFFFF)); }
[[maybe_unused]] Ints IsZero(Ints v) { return _mm256_cmpeq_epi32(v, _mm256_setzero_si256()); }

// A transparent pixel takes its partner's colour (BilinearPixel's borrow).
[[maybe_unused]] void Borrow(Ints& first, Ints& second) {
  first = Select(IsZero(Alpha(first)), ColourOnly(second), first);
  second = Select(IsZero(Alpha(second)), ColourOnly(first), second);
}

// BilinearPixel lane by lane; its packed path for four equal alphas gives
// the bits of this general one.
[[maybe_unused]] Ints Bilinear(Ints tl, Ints tr, Ints bl, Ints br, Ints fx, Ints fy) {
  const Ints none =
      IsZero(Alpha(_mm256_or_si256(_mm256_or_si256(tl, tr), _mm256_or_si256(bl, br))));
  Borrow(tl, tr);
  Borrow(bl, br);
  Ints top = StepBytes(tl, tr, fx);
  Ints bottom = StepBytes(bl, br, fx);
  Borrow(top, bottom);
  return _mm256_andnot_si256(none, StepBytes(top, bottom, fy));
}

}  // namespace
