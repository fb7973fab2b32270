// FleckAmount eight cells at a time; this file alone is built for AVX2,
// without contraction, so that every lane rounds as the cell-by-cell form.
#include <immintrin.h>

#include "tools/SmudgeFleckAmounts.h"
#include "tools/SmudgeLaneSteps.h"
#include "tools/base/StrokeFalloffTable.h"

namespace smudge {

int FleckAmountsAvx2(const SScatterSizes& sizes, const SFleck& fleck, const CPaddedStamp& padded,
                     int y, int first, int count, float* amounts) {
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 fleckRadius = _mm256_set1_ps(sizes.fleck), nibRadius = _mm256_set1_ps(sizes.radius);
  const __m256 w = _mm256_set1_ps((static_cast<float>(y) - fleck.to.y) / sizes.fleck);
  const __m256 ny = _mm256_set1_ps((static_cast<float>(y) - sizes.at.y) / sizes.radius);
  const __m256 ww = _mm256_mul_ps(w, w), nyny = _mm256_mul_ps(ny, ny);
  const __m256 middle = _mm256_set1_ps(kFleckStampMiddle);
  const __m256 cosine = _mm256_set1_ps(fleck.cosine), sine = _mm256_set1_ps(fleck.sine);
  const __m256 fixed = _mm256_set1_ps(65536.0f);
  const __m256 edgeStart = _mm256_set1_ps(1.0f - sizes.edge), edge = _mm256_set1_ps(sizes.edge);
  const __m256 strength = _mm256_set1_ps(sizes.strength);
  // Beyond the last entry every index is the last: RoundCellValue's limit
  // for a value past the int range gives it too.
  const __m256 lastIndex = _mm256_set1_ps(static_cast<float>(kStrokeFalloffEntries - 1));
  const __m256 indexCap = _mm256_set1_ps(2.0f * kStrokeFalloffEntries);
  const __m256i width = _mm256_set1_epi32(padded.Width()),
                height = _mm256_set1_epi32(padded.Height());
  const __m256i pitch = _mm256_set1_epi32(padded.Width() + 2);
  const __m256i byte = _mm256_set1_epi32(0xFF);
  const long long* stamp = reinterpret_cast<const long long*>(padded.Values());
  // Lanes 0, 1, 4, 5 in the first half and 2, 3, 6, 7 in the second: the
  // halves' gathered pairs then interleave back into lane order.
  const __m256i halves = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
  const __m256i low = _mm256_set1_epi32(0xFFFF);
  const __m256 firstFalloff = _mm256_set1_ps(StrokeFalloffTable[0]);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256 x = _mm256_cvtepi32_ps(
        _mm256_add_epi32(_mm256_set1_epi32(first + i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m256 u = _mm256_div_ps(_mm256_sub_ps(x, _mm256_set1_ps(fleck.to.x)), fleckRadius);
    const __m256 inFleck = _mm256_cmp_ps(_mm256_add_ps(_mm256_mul_ps(u, u), ww), one, _CMP_LT_OQ);
    const __m256 nx = _mm256_div_ps(_mm256_sub_ps(x, _mm256_set1_ps(sizes.at.x)), nibRadius);
    const __m256 d2 = _mm256_add_ps(_mm256_mul_ps(nx, nx), nyny);
    const __m256 inside = _mm256_and_ps(inFleck, _mm256_cmp_ps(d2, one, _CMP_LT_OQ));
    if (_mm256_movemask_ps(inside) == 0) {
      _mm256_storeu_ps(amounts + i, _mm256_setzero_ps());
      continue;
    }
    const __m256 sx = _mm256_add_ps(
        middle,
        _mm256_mul_ps(middle, _mm256_sub_ps(_mm256_mul_ps(u, cosine), _mm256_mul_ps(w, sine))));
    const __m256 sy = _mm256_add_ps(
        middle,
        _mm256_mul_ps(middle, _mm256_add_ps(_mm256_mul_ps(w, cosine), _mm256_mul_ps(u, sine))));
    // Outside both discs the positions are kept to the stamp's middle, so
    // that their reads stay within it; their amounts are 0 in any case.
    const __m256 safeX = _mm256_blendv_ps(middle, sx, inside);
    const __m256 safeY = _mm256_blendv_ps(middle, sy, inside);
    const __m256i px = _mm256_cvtps_epi32(_mm256_mul_ps(safeX, fixed));
    const __m256i py = _mm256_cvtps_epi32(_mm256_mul_ps(safeY, fixed));
    const __m256i ix = _mm256_srai_epi32(px, 16), iy = _mm256_srai_epi32(py, 16);
    const __m256i least = _mm256_set1_epi32(-65536);
    const __m256i past = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpgt_epi32(least, px), _mm256_cmpgt_epi32(least, py)),
        _mm256_or_si256(_mm256_cmpgt_epi32(ix, _mm256_sub_epi32(width, _mm256_set1_epi32(1))),
                        _mm256_cmpgt_epi32(iy, _mm256_sub_epi32(height, _mm256_set1_epi32(1)))));
    const __m256i at = _mm256_andnot_si256(
        past,
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_add_epi32(iy, _mm256_set1_epi32(1)), pitch),
                         _mm256_add_epi32(ix, _mm256_set1_epi32(1))));
    const __m256i order = _mm256_permutevar8x32_epi32(at, halves);
    const __m256 first4 =
        _mm256_castsi256_ps(_mm256_i32gather_epi64(stamp, _mm256_castsi256_si128(order), 8));
    const __m256 last4 =
        _mm256_castsi256_ps(_mm256_i32gather_epi64(stamp, _mm256_extracti128_si256(order, 1), 8));
    const __m256i top = _mm256_castps_si256(_mm256_shuffle_ps(first4, last4, 0x88));
    const __m256i bottom = _mm256_castps_si256(_mm256_shuffle_ps(first4, last4, 0xDD));
    const __m256i tl = _mm256_and_si256(top, low), tr = _mm256_srli_epi32(top, 16);
    const __m256i bl = _mm256_and_si256(bottom, low), br = _mm256_srli_epi32(bottom, 16);
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(px, 8), byte);
    const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(py, 8), byte);
    const __m256i k = _mm256_andnot_si256(
        past, lanes::Rounded(lanes::Rounded(tl, tr, fx), lanes::Rounded(bl, br, fx), fy));
    const __m256 laid = _mm256_and_ps(
        inside, _mm256_castsi256_ps(_mm256_xor_si256(_mm256_cmpeq_epi32(k, _mm256_setzero_si256()),
                                                     _mm256_set1_epi32(-1))));
    const __m256 flat = _mm256_cmp_ps(d2, edgeStart, _CMP_LE_OQ);
    // Inside the edge band's inner rim every cell takes the first entry;
    // lanes outside the discs lay nothing whatever they take.
    __m256 falloff = firstFalloff;
    if ((_mm256_movemask_ps(inside) & ~_mm256_movemask_ps(flat)) != 0) {
      const __m256 o = _mm256_blendv_ps(_mm256_div_ps(_mm256_sub_ps(d2, edgeStart), edge),
                                        _mm256_setzero_ps(), flat);
      // o is never negative; NaN cannot arise from finite settings.
      const __m256i index =
          _mm256_min_epi32(_mm256_cvtps_epi32(_mm256_min_ps(_mm256_mul_ps(o, lastIndex), indexCap)),
                           _mm256_set1_epi32(kStrokeFalloffEntries - 1));
      falloff = _mm256_i32gather_ps(StrokeFalloffTable, index, 4);
    }
    const __m256 amount =
        _mm256_min_ps(_mm256_mul_ps(_mm256_mul_ps(falloff, _mm256_cvtepi32_ps(k)), strength), one);
    _mm256_storeu_ps(amounts + i, _mm256_and_ps(amount, laid));
  }
  return i;
}

}  // namespace smudge
