#pragma once
#include <immintrin.h>

#include <cstdint>

#include "tools/SmudgeFleckAmounts.h"
#include "tools/SmudgeLaneSteps.h"
#include "tools/base/StrokeFalloffTable.h"

// For the smudge passes' AVX2 files alone, built without contraction.
namespace smudge::lanes {

// The values of eight side-by-side columns of a fleck's destination that
// all its rows share.
struct SFleckColumns {
  __m256 u, uu, nxnx, uCosine, uSine;
};

// FleckAmount of eight cells side by side on a row of a fleck's
// destination, with the row's values set up once.
class CFleckRowLanes {
 public:
  CFleckRowLanes(const SScatterSizes& sizes, const SFleck& fleck, const CPaddedStamp& padded, int y)
      : m_fleckRadius(_mm256_set1_ps(sizes.fleck)),
        m_nibRadius(_mm256_set1_ps(sizes.radius)),
        m_w(_mm256_set1_ps((static_cast<float>(y) - fleck.to.y) / sizes.fleck)),
        m_ww(_mm256_mul_ps(m_w, m_w)),
        m_nyny(_mm256_set1_ps(Squared((static_cast<float>(y) - sizes.at.y) / sizes.radius))),
        m_toX(_mm256_set1_ps(fleck.to.x)),
        m_atX(_mm256_set1_ps(sizes.at.x)),
        m_cosine(_mm256_set1_ps(fleck.cosine)),
        m_sine(_mm256_set1_ps(fleck.sine)),
        m_wCosine(_mm256_mul_ps(m_w, m_cosine)),
        m_wSine(_mm256_mul_ps(m_w, m_sine)),
        m_edgeStart(_mm256_set1_ps(1.0f - sizes.edge)),
        m_edge(_mm256_set1_ps(sizes.edge)),
        m_strength(_mm256_set1_ps(sizes.strength)),
        m_pitch(_mm256_set1_epi32(padded.Width() + 2)),
        m_stamp(reinterpret_cast<const long long*>(padded.Values())),
        m_unitEdge(sizes.edge == 1.0f) {}

  // The weights of cells x .. x + 7; inline in the loops, whose row values
  // then stay in registers.
  [[gnu::always_inline]] __m256 Eight(int x) const { return Weigh(Columns(x)); }

  // The column values of cells x .. x + 7, the same on every row.
  [[gnu::always_inline]] SFleckColumns Columns(int x) const {
    const __m256 cx = _mm256_cvtepi32_ps(
        _mm256_add_epi32(_mm256_set1_epi32(x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m256 u = _mm256_div_ps(_mm256_sub_ps(cx, m_toX), m_fleckRadius);
    const __m256 nx = _mm256_div_ps(_mm256_sub_ps(cx, m_atX), m_nibRadius);
    return {u, _mm256_mul_ps(u, u), _mm256_mul_ps(nx, nx), _mm256_mul_ps(u, m_cosine),
            _mm256_mul_ps(u, m_sine)};
  }

  // The weights of the eight cells of this row whose column values those are.
  [[gnu::always_inline]] __m256 Weigh(const SFleckColumns& column) const {
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 middle = _mm256_set1_ps(kFleckStampMiddle);
    const __m256 inFleck = _mm256_cmp_ps(_mm256_add_ps(column.uu, m_ww), one, _CMP_LT_OQ);
    const __m256 d2 = _mm256_add_ps(column.nxnx, m_nyny);
    const __m256 inside = _mm256_and_ps(inFleck, _mm256_cmp_ps(d2, one, _CMP_LT_OQ));
    if (_mm256_movemask_ps(inside) == 0) return _mm256_setzero_ps();
    const __m256 sx =
        _mm256_add_ps(middle, _mm256_mul_ps(middle, _mm256_sub_ps(column.uCosine, m_wSine)));
    const __m256 sy =
        _mm256_add_ps(middle, _mm256_mul_ps(middle, _mm256_add_ps(m_wCosine, column.uSine)));
    // Outside both discs the positions are kept to the stamp's middle, so
    // that their reads stay within it; their amounts are 0 in any case.
    // Inside the fleck's disc (u, w) lies within the unit circle, and so
    // does it turned: the position is within the stamp, whose padding
    // holds its neighbours, and no read is past it.
    const __m256 safeX = _mm256_blendv_ps(middle, sx, inside);
    const __m256 safeY = _mm256_blendv_ps(middle, sy, inside);
    const __m256 fixed = _mm256_set1_ps(65536.0f);
    const __m256i px = _mm256_cvtps_epi32(_mm256_mul_ps(safeX, fixed));
    const __m256i py = _mm256_cvtps_epi32(_mm256_mul_ps(safeY, fixed));
    const __m256i ix = _mm256_srai_epi32(px, 16), iy = _mm256_srai_epi32(py, 16);
    const __m256i oneStep = _mm256_set1_epi32(1);
    const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_add_epi32(iy, oneStep), m_pitch),
                                        _mm256_add_epi32(ix, oneStep));
    // Lanes 0, 1, 4, 5 in the first half and 2, 3, 6, 7 in the second: the
    // halves' pairs then interleave back into lane order. Read one by one:
    // on processors with slow gathers eight plain loads are faster. The
    // positions are never negative: taken unsigned, each is an address's
    // offset as it stands, without a widening of its sign.
    alignas(32) uint32_t index[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(index), at);
    const __m256 first4 = _mm256_castsi256_ps(_mm256_setr_epi64x(
        m_stamp[index[0]], m_stamp[index[1]], m_stamp[index[4]], m_stamp[index[5]]));
    const __m256 last4 = _mm256_castsi256_ps(_mm256_setr_epi64x(
        m_stamp[index[2]], m_stamp[index[3]], m_stamp[index[6]], m_stamp[index[7]]));
    const __m256i top = _mm256_castps_si256(_mm256_shuffle_ps(first4, last4, 0x88));
    const __m256i bottom = _mm256_castps_si256(_mm256_shuffle_ps(first4, last4, 0xDD));
    const __m256i low = _mm256_set1_epi32(0xFFFF), byte = _mm256_set1_epi32(0xFF);
    const __m256i tl = _mm256_and_si256(top, low), tr = _mm256_srli_epi32(top, 16);
    const __m256i bl = _mm256_and_si256(bottom, low), br = _mm256_srli_epi32(bottom, 16);
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(px, 8), byte);
    const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(py, 8), byte);
    const __m256i k = Rounded(Rounded(tl, tr, fx), Rounded(bl, br, fx), fy);
    const __m256 laid = _mm256_and_ps(
        inside, _mm256_castsi256_ps(_mm256_xor_si256(_mm256_cmpeq_epi32(k, _mm256_setzero_si256()),
                                                     _mm256_set1_epi32(-1))));
    const __m256 flat = _mm256_cmp_ps(d2, m_edgeStart, _CMP_LE_OQ);
    // Inside the edge band's inner rim every cell takes the first entry;
    // lanes outside the discs lay nothing whatever they take.
    __m256 falloff = _mm256_set1_ps(StrokeFalloffTable[0]);
    if ((_mm256_movemask_ps(inside) & ~_mm256_movemask_ps(flat)) != 0) {
      // Over an edge band of 1 the division would give the difference itself.
      const __m256 above = _mm256_sub_ps(d2, m_edgeStart);
      const __m256 o = _mm256_blendv_ps(m_unitEdge ? above : _mm256_div_ps(above, m_edge),
                                        _mm256_setzero_ps(), flat);
      // o is never negative; NaN cannot arise from finite settings. Beyond
      // the last entry every index is the last: RoundCellValue's limit for
      // a value past the int range gives it too.
      const __m256 lastIndex = _mm256_set1_ps(static_cast<float>(kStrokeFalloffEntries - 1));
      const __m256i index = _mm256_min_epi32(
          _mm256_cvtps_epi32(_mm256_min_ps(_mm256_mul_ps(o, lastIndex),
                                           _mm256_set1_ps(2.0f * kStrokeFalloffEntries))),
          _mm256_set1_epi32(kStrokeFalloffEntries - 1));
      // Loaded one by one, as the stamp's values, and unsigned likewise.
      alignas(32) uint32_t entry[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(entry), index);
      falloff = _mm256_setr_ps(StrokeFalloffTable[entry[0]], StrokeFalloffTable[entry[1]],
                               StrokeFalloffTable[entry[2]], StrokeFalloffTable[entry[3]],
                               StrokeFalloffTable[entry[4]], StrokeFalloffTable[entry[5]],
                               StrokeFalloffTable[entry[6]], StrokeFalloffTable[entry[7]]);
    }
    const __m256 amount = _mm256_min_ps(
        _mm256_mul_ps(_mm256_mul_ps(falloff, _mm256_cvtepi32_ps(k)), m_strength), one);
    return _mm256_and_ps(amount, laid);
  }

 private:
  static float Squared(float v) { return v * v; }
  __m256 m_fleckRadius, m_nibRadius, m_w, m_ww, m_nyny, m_toX, m_atX, m_cosine, m_sine;
  __m256 m_wCosine, m_wSine, m_edgeStart, m_edge, m_strength;
  __m256i m_pitch;
  const long long* m_stamp;
  bool m_unitEdge;
};

}  // namespace smudge::lanes
