#pragma once
#include <emmintrin.h>

#include <cstdint>

namespace packed_lerp_detail {

// Every 16-bit lane of p moved toward q by ((|q - p| x t + rounding) >> 8),
// for lanes and weights whose product stays below 65536.
inline __m128i LerpWords(__m128i p, __m128i q, __m128i t, __m128i rounding) {
  const __m128i difference = _mm_sub_epi16(q, p);
  const __m128i sign = _mm_srai_epi16(difference, 15);
  const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(difference, sign), sign);
  const __m128i step =
      _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(magnitude, t), rounding), 8);
  return _mm_add_epi16(p, _mm_sub_epi16(_mm_xor_si128(step, sign), sign));
}

// Two pixels' bytes as the 16-bit lanes of one register: first in 0..3.
inline __m128i Widen(uint32_t first, uint32_t second) {
  return _mm_unpacklo_epi8(
      _mm_set_epi32(0, 0, static_cast<int>(second), static_cast<int>(first)), _mm_setzero_si128());
}

inline uint32_t Narrow(__m128i words) {
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

inline __m128i Weight(uint32_t t) { return _mm_set1_epi16(static_cast<int16_t>(t)); }

}  // namespace packed_lerp_detail

// The four bytes of p each moved toward those of q by t / 256: byte
// p + ((|q - p| x t + rounding) >> 8) toward q. With rounding 127 and t up
// to 255 it is LerpByWeight on every byte; with rounding 0 and t up to 256
// each step is truncated toward p.
inline uint32_t LerpBytesPacked(uint32_t p, uint32_t q, uint32_t t, uint32_t rounding) {
  using namespace packed_lerp_detail;
  return Narrow(LerpWords(Widen(p, 0), Widen(q, 0), Weight(t),
                          _mm_set1_epi16(static_cast<int16_t>(rounding))));
}

// LerpByWeight on every byte of the four pixels: the top pair and the
// bottom pair by fx, then the two results by fy.
inline uint32_t BilinearBytesPacked(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br,
                                    uint32_t fx, uint32_t fy) {
  using namespace packed_lerp_detail;
  const __m128i rounding = _mm_set1_epi16(127);
  const __m128i rows = LerpWords(Widen(tl, bl), Widen(tr, br), Weight(fx), rounding);
  return Narrow(LerpWords(rows, _mm_unpackhi_epi64(rows, rows), Weight(fy), rounding));
}
