#pragma once
#include <smmintrin.h>

#include <cstdint>

#include "paint/blend/PaintCellLerp.h"
#include "paint/cells/PaintCell.h"

// The plain-blending move of LerpCellsWith for four cells at once in SSE4.1
// lanes. Every lane takes the scalar steps in the same order with the same
// roundings (IEEE single precision, the rounding of nearbyint), so each cell
// comes out with the very bytes the scalar move gives it.
namespace paint_cell_lerp {

namespace lanes {

inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_blendv_epi8(no, yes, mask);
}

// ChannelFromLevel of four levels that are neither NaN nor beyond the int
// range: nearbyint's rounding, then kept to 0..255.
inline __m128i Channels(__m128 levels) {
  return _mm_min_epi32(_mm_max_epi32(_mm_cvtps_epi32(levels), _mm_setzero_si128()),
                       _mm_set1_epi32(255));
}

// LerpTruncated(p, q, w) with its 32-bit wrap-around.
inline __m128i Truncated(__m128i p, __m128i q, __m128i w) {
  const __m128i below = _mm_cmplt_epi32(q, p);
  const __m128i d = Select(below, _mm_sub_epi32(p, q), _mm_sub_epi32(q, p));
  const __m128i t = _mm_srli_epi32(_mm_mullo_epi32(d, w), 8);
  return Select(below, _mm_sub_epi32(p, t), _mm_add_epi32(p, t));
}

// Lerp8(p, q, w): the step rounded with +127 >> 8.
inline __m128i Rounded(__m128i p, __m128i q, __m128i w) {
  const __m128i below = _mm_cmplt_epi32(q, p);
  const __m128i d = Select(below, _mm_sub_epi32(p, q), _mm_sub_epi32(q, p));
  const __m128i t = _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi32(d, w), _mm_set1_epi32(127)), 8);
  return Select(below, _mm_sub_epi32(p, t), _mm_add_epi32(p, t));
}

// The colours and the second words of four cells, each cell read whole.
inline void Split(const CPaintCell* const cells[4], __m128i* colours, __m128i* seconds) {
  static_assert(sizeof(CPaintCell) == 8);
  const auto whole = [&](int i) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cells[i]));
  };
  const __m128 low = _mm_castsi128_ps(_mm_unpacklo_epi64(whole(0), whole(1)));
  const __m128 high = _mm_castsi128_ps(_mm_unpacklo_epi64(whole(2), whole(3)));
  *colours = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
  *seconds = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
}

inline __m128i Byte(__m128i v, int shift) {
  return _mm_and_si128(_mm_srli_epi32(v, shift), _mm_set1_epi32(0xFF));
}

}  // namespace lanes

// cells[i] moved toward toward[i] by amounts[i], i < 4, as LerpCellsWith with
// SharesOf and PlainRgb moves it. A cell may not be one of the toward cells.
inline void PlainLerpFour(CPaintCell* const cells[4], const CPaintCell* const toward[4],
                          const float amounts[4]) {
  using namespace lanes;
  __m128i c, c2, s, s2;
  Split(cells, &c, &c2);
  Split(toward, &s, &s2);
  const __m128 one = _mm_set1_ps(1.0f);
  // Four loads: the amounts were mostly just stored one by one, and one
  // wide load would wait for them to reach the cache.
  const __m128 a = _mm_setr_ps(amounts[0], amounts[1], amounts[2], amounts[3]);
  // ClampAmount: NaN and amounts up to 0 give 0.
  const __m128 x = _mm_and_ps(_mm_cmpgt_ps(a, _mm_setzero_ps()), _mm_min_ps(a, one));

  const __m128i ac8 = _mm_srli_epi32(c, 24), as8 = _mm_srli_epi32(s, 24);
  const __m128 acLevel = _mm_cvtepi32_ps(ac8), asLevel = _mm_cvtepi32_ps(as8);
  const __m128 ac = _mm_div_ps(acLevel, _mm_set1_ps(255.0f));
  const __m128 as = _mm_div_ps(asLevel, _mm_set1_ps(255.0f));
  const __m128 alpha = _mm_add_ps(ac, _mm_mul_ps(_mm_sub_ps(as, ac), x));
  const __m128 k = _mm_sub_ps(
      _mm_div_ps(_mm_add_ps(ac, _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(_mm_set1_ps(2.0f), as), ac), x)),
                 alpha),
      one);
  const __m128i wk = _mm_cvtps_epi32(_mm_mul_ps(_mm_set1_ps(256.0f), k));
  const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
  __m128i stepped = _mm_setzero_si128();
  for (int shift : {0, 8, 16}) {
    stepped = _mm_or_si128(stepped, _mm_sll_epi32(Truncated(Byte(c, shift), Byte(s, shift), wk),
                                                  _mm_cvtsi32_si128(shift)));
  }
  const __m128i sameRgb = _mm_cmpeq_epi32(_mm_and_si128(c, rgbMask), _mm_and_si128(s, rgbMask));
  const __m128i rgb = Select(sameRgb, c, stepped);
  const __m128i both =
      _mm_or_si128(_mm_slli_epi32(Channels(_mm_mul_ps(_mm_set1_ps(255.0f), alpha)), 24),
                   _mm_and_si128(rgb, rgbMask));
  const __m128i zero = _mm_setzero_si128();
  const __m128i fromBare =
      _mm_or_si128(_mm_slli_epi32(Channels(_mm_mul_ps(asLevel, x)), 24), _mm_and_si128(s, rgbMask));
  const __m128i intoBare =
      _mm_or_si128(_mm_slli_epi32(Channels(_mm_mul_ps(acLevel, _mm_sub_ps(one, x))), 24),
                   _mm_and_si128(c, rgbMask));
  const __m128i cBare = _mm_cmpeq_epi32(ac8, zero), sBare = _mm_cmpeq_epi32(as8, zero);
  const __m128i colour =
      Select(cBare, Select(sBare, zero, fromBare), Select(sBare, intoBare, both));

  const __m128i wx = _mm_cvtps_epi32(_mm_mul_ps(_mm_set1_ps(256.0f), x));
  const __m128i depth = _mm_and_si128(Rounded(_mm_and_si128(c2, _mm_set1_epi32(0xFFFF)),
                                              _mm_and_si128(s2, _mm_set1_epi32(0xFFFF)), wx),
                                      _mm_set1_epi32(0xFFFF));
  const __m128i shine = Rounded(_mm_and_si128(Byte(c2, 16), _mm_set1_epi32(0xFE)),
                                _mm_and_si128(Byte(s2, 16), _mm_set1_epi32(0xFE)), wx);
  const __m128i wetShine = _mm_or_si128(_mm_and_si128(shine, _mm_set1_epi32(0xFE)),
                                        _mm_and_si128(Byte(c2, 16), _mm_set1_epi32(1)));
  const __m128i metallic =
      _mm_and_si128(Rounded(Byte(c2, 24), Byte(s2, 24), wx), _mm_set1_epi32(0xFF));
  const __m128i second =
      _mm_or_si128(depth, _mm_or_si128(_mm_slli_epi32(wetShine, 16), _mm_slli_epi32(metallic, 24)));

  alignas(16) uint32_t colours[4], seconds[4];
  alignas(16) float clamped[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(colours), colour);
  _mm_store_si128(reinterpret_cast<__m128i*>(seconds), second);
  _mm_store_ps(clamped, x);
  for (int i = 0; i < 4; ++i) {
    if (clamped[i] == 0.0f) continue;
    CPaintCell& cell = *cells[i];
    if (clamped[i] == 1.0f) {
      cell = *toward[i];
      continue;
    }
    cell.colour = colours[i];
    cell.depth = static_cast<uint16_t>(seconds[i]);
    cell.wetShine = static_cast<uint8_t>(seconds[i] >> 16);
    cell.metallic = static_cast<uint8_t>(seconds[i] >> 24);
  }
}

}  // namespace paint_cell_lerp
