// This file alone is built for AVX2, without contraction.
#include <immintrin.h>

#include "tools/SmudgeBlurCells.h"

namespace smudge {

namespace {

// Unpremultiplied: min(255, floor((channel << 8) / alpha)) of 16-bit lanes
// over alphas from 1. The quotient of the exact floats lies within one of
// the floor, and the products set it to the floor.
__m256i Unpremultiplied8(__m256i channel, __m256i alpha, __m256 alphaf) {
  const __m256i n = _mm256_slli_epi32(channel, 8);
  __m256i q = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), alphaf));
  q = _mm256_add_epi32(q, _mm256_cmpgt_epi32(_mm256_mullo_epi32(q, alpha), n));
  const __m256i next = _mm256_add_epi32(q, _mm256_set1_epi32(1));
  q = _mm256_sub_epi32(q, _mm256_cmpgt_epi32(_mm256_add_epi32(n, _mm256_set1_epi32(1)),
                                             _mm256_mullo_epi32(next, alpha)));
  return _mm256_min_epi32(q, _mm256_set1_epi32(255));
}

}  // namespace

int BlurredCellsAvx2(const SBlurredRow& row, const CSmudgeNew::SBlurSummary& s, int first, int end,
                     CPaintCell* cells) {
  const __m256i low16 = _mm256_set1_epi32(0xFFFF);
  const __m256i depth = _mm256_set1_epi32(s.depth & 0xFFFF);
  const __m256i attribute = _mm256_set1_epi32(s.attribute & 0xFF);
  const __m256i last = _mm256_set1_epi32(s.last & 0xFF);
  int i = first;
  for (; i + 8 <= end; i += 8) {
    const __m256i ar = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.alphaRed + i));
    const __m256i gb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.greenBlue + i));
    const __m256i v = _mm256_srli_epi32(ar, 16);
    const __m256i red = _mm256_and_si256(ar, low16), green = _mm256_srli_epi32(gb, 16),
                  blue = _mm256_and_si256(gb, low16);
    __m256i r, g, b;
    if (s.notOpaque) {
      const __m256 vf = _mm256_cvtepi32_ps(v);
      r = Unpremultiplied8(red, v, vf);
      g = Unpremultiplied8(green, v, vf);
      b = Unpremultiplied8(blue, v, vf);
    } else {
      r = _mm256_srli_epi32(red, 8);
      g = _mm256_srli_epi32(green, 8);
      b = _mm256_srli_epi32(blue, 8);
    }
    const __m256i colour = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi32(_mm256_srli_epi32(v, 8), 24), _mm256_slli_epi32(r, 16)),
        _mm256_or_si256(_mm256_slli_epi32(g, 8), b));
    __m256i d = depth, a = attribute, m = last;
    if (s.depthVaries || s.attributeVaries) {
      const __m256i da = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.depthAttribute + i));
      if (s.depthVaries) d = _mm256_srli_epi32(da, 16);
      if (s.attributeVaries) {
        a = _mm256_and_si256(_mm256_srli_epi32(_mm256_and_si256(da, low16), 8), _mm256_set1_epi32(0xFE));
      }
    }
    if (s.lastVaries) {
      m = _mm256_srli_epi32(
          _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row.last + i))), 8);
    }
    const __m256i second =
        _mm256_or_si256(d, _mm256_or_si256(_mm256_slli_epi32(a, 16), _mm256_slli_epi32(m, 24)));
    // Where the blurred alpha is 0 the cell is all zero.
    const __m256i bare = _mm256_cmpeq_epi32(v, _mm256_setzero_si256());
    const __m256i c = _mm256_andnot_si256(bare, colour), w = _mm256_andnot_si256(bare, second);
    // Colour and second word side by side, cell after cell.
    const __m256i lo = _mm256_unpacklo_epi32(c, w), hi = _mm256_unpackhi_epi32(c, w);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + i), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + i + 4),
                        _mm256_permute2x128_si256(lo, hi, 0x31));
  }
  return i;
}

}  // namespace smudge
