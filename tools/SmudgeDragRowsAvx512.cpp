// The drag pass's runs of cells sixteen at a time in AVX-512 lanes (this
// file alone is built for them; the pass asks the processor first). Each
// lane takes the steps of the AVX2 lanes' moves, in the same order with
// the same roundings; the 16-bit steps two to a lane, where no product
// leaves 16 bits.
#include <algorithm>
#include <cstdint>

#include "framework/imaging/Avx512Intrinsics.h"
#include "tools/SmudgeDragRows.h"

namespace smudge {

namespace {

struct SSixteenCells {
  __m512i colours;
  __m512i seconds;
};

// The two words of the first cells of sixteen neighbours (the lanes' bits),
// apart in cell order; the others read as all-zero cells.
inline SSixteenCells LoadSixteen(const CPaintCell* cells, __mmask16 lanes) {
  const __m512i first8 = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(lanes), cells);
  const __m512i last8 = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(lanes >> 8), cells + 8);
  const __m512i evens =
      _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i odds = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  return {_mm512_permutex2var_epi32(first8, evens, last8),
          _mm512_permutex2var_epi32(first8, odds, last8)};
}

inline void StoreSixteen(CPaintCell* cells, const SSixteenCells& v, __mmask16 lanes) {
  const __m512i low = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const __m512i high =
      _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  _mm512_mask_storeu_epi64(cells, static_cast<__mmask8>(lanes),
                           _mm512_permutex2var_epi32(v.colours, low, v.seconds));
  _mm512_mask_storeu_epi64(cells + 8, static_cast<__mmask8>(lanes >> 8),
                           _mm512_permutex2var_epi32(v.colours, high, v.seconds));
}

// p + (|q - p| w + rounding >> 8) toward q in each 16-bit half (values
// 0..255, weights 0..256); rounding 0 truncates the step, 127 rounds it.
inline __m512i Stepped16(__m512i p, __m512i q, __m512i w, short rounding) {
  const __m512i diff = _mm512_sub_epi16(q, p);
  const __m512i t = _mm512_srli_epi16(
      _mm512_add_epi16(_mm512_mullo_epi16(_mm512_abs_epi16(diff), w), _mm512_set1_epi16(rounding)),
      8);
  const __mmask32 down = _mm512_cmplt_epi16_mask(diff, _mm512_setzero_si512());
  return _mm512_mask_sub_epi16(_mm512_add_epi16(p, t), down, p, t);
}

// Lerp8 on 32-bit lanes, values 0..65535.
inline __m512i Rounded32(__m512i p, __m512i q, __m512i w) {
  const __m512i diff = _mm512_sub_epi32(q, p);
  const __m512i t = _mm512_srli_epi32(
      _mm512_add_epi32(_mm512_mullo_epi32(_mm512_abs_epi32(diff), w), _mm512_set1_epi32(127)), 8);
  const __mmask16 down = _mm512_cmplt_epi32_mask(diff, _mm512_setzero_si512());
  return _mm512_mask_sub_epi32(_mm512_add_epi32(p, t), down, p, t);
}

// The byte shuffle of a 128-bit pattern in each quarter.
inline __m512i Quarters(__m128i pattern) { return _mm512_broadcast_i32x4(pattern); }

inline __m512i BothHalves(__m512i w) {
  return _mm512_shuffle_epi8(
      w, Quarters(_mm_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13)));
}

// The shine (wet flag off) and metallic bytes, one in each 16-bit half.
inline __m512i ShineAndMetallic(__m512i seconds) {
  const __m128i spread = _mm_setr_epi8(2, -1, 3, -1, 6, -1, 7, -1, 10, -1, 11, -1, 14, -1, 15, -1);
  return _mm512_and_si512(_mm512_shuffle_epi8(seconds, Quarters(spread)),
                          _mm512_set1_epi32(0x00FF00FE));
}

inline __m512i ShineAndMetallicBack(__m512i shineMetallic) {
  const __m128i gather = _mm_setr_epi8(-1, -1, 0, 2, -1, -1, 4, 6, -1, -1, 8, 10, -1, -1, 12, 14);
  return _mm512_and_si512(_mm512_shuffle_epi8(shineMetallic, Quarters(gather)),
                          _mm512_set1_epi32(static_cast<int>(0xFFFE0000u)));
}

// Levels as channels, rounded and kept to 0..255.
inline __m512i Channels(__m512 levels) {
  return _mm512_min_epi32(_mm512_max_epi32(_mm512_cvtps_epi32(levels), _mm512_setzero_si512()),
                          _mm512_set1_epi32(255));
}

inline __m512 Over255(__m512 levels) {
  return _mm512_fmadd_ps(levels, _mm512_set1_ps(1.0f / 255.0f),
                         _mm512_mul_ps(levels, _mm512_set1_ps(-0x1.fdfdfep-33f)));
}

// Cells moved toward others by x, strictly between 0 and 1, whose weight
// of 256ths is wx: a bare cell takes the other's colour with its alpha
// scaled, one moved toward a bare cell keeps its own with its alpha
// scaled, and two bare cells come to a bare colour.
inline SSixteenCells MovedWithin(const SSixteenCells& cell, const SSixteenCells& toward, __m512 x,
                                 __m512i wx) {
  const __m512i c = cell.colours, s = toward.colours;
  const __m512i ac8 = _mm512_srli_epi32(c, 24), as8 = _mm512_srli_epi32(s, 24);
  const __m512 acLevel = _mm512_cvtepi32_ps(ac8), asLevel = _mm512_cvtepi32_ps(as8);
  const __m512 ac = Over255(acLevel), as = Over255(asLevel);
  const __m512 alpha = _mm512_add_ps(ac, _mm512_mul_ps(_mm512_sub_ps(as, ac), x));
  const __m512 quotient = _mm512_div_ps(
      _mm512_add_ps(ac,
                    _mm512_mul_ps(_mm512_sub_ps(_mm512_mul_ps(_mm512_set1_ps(2.0f), as), ac), x)),
      alpha);
  const __m512i alphaChannel = Channels(_mm512_mul_ps(_mm512_set1_ps(255.0f), alpha));
  const __m512i wk = BothHalves(_mm512_cvtps_epi32(
      _mm512_fmadd_ps(quotient, _mm512_set1_ps(256.0f), _mm512_set1_ps(-256.0f))));
  const __m512i pairs = _mm512_set1_epi32(0x00FF00FF);
  const __m512i blueRed = Stepped16(_mm512_and_si512(c, pairs), _mm512_and_si512(s, pairs), wk, 0);
  const __m512i greenAlpha = Stepped16(_mm512_srli_epi16(c, 8), _mm512_srli_epi16(s, 8), wk, 0);
  const __m512i rgb = _mm512_and_si512(_mm512_or_si512(blueRed, _mm512_slli_epi32(greenAlpha, 8)),
                                       _mm512_set1_epi32(0x00FFFFFF));
  const __m512i c2 = cell.seconds, s2 = toward.seconds;
  const __m512i lowHalf = _mm512_set1_epi32(0xFFFF);
  const __m512i depth = Rounded32(_mm512_and_si512(c2, lowHalf), _mm512_and_si512(s2, lowHalf), wx);
  const __m512i shineMetallic =
      Stepped16(ShineAndMetallic(c2), ShineAndMetallic(s2), BothHalves(wx), 127);
  const __m512i wet = _mm512_and_si512(c2, _mm512_set1_epi32(0x00010000));
  const __m512i rgbMask = _mm512_set1_epi32(0x00FFFFFF);
  const __m512i fromBare = _mm512_or_si512(
      _mm512_slli_epi32(Channels(_mm512_mul_ps(asLevel, x)), 24), _mm512_and_si512(s, rgbMask));
  const __m512i intoBare = _mm512_or_si512(
      _mm512_slli_epi32(Channels(_mm512_mul_ps(acLevel, _mm512_sub_ps(_mm512_set1_ps(1.0f), x))),
                        24),
      _mm512_and_si512(c, rgbMask));
  const __mmask16 cBare = _mm512_cmpeq_epi32_mask(ac8, _mm512_setzero_si512());
  const __mmask16 sBare = _mm512_cmpeq_epi32_mask(as8, _mm512_setzero_si512());
  __m512i colour = _mm512_or_si512(_mm512_slli_epi32(alphaChannel, 24), rgb);
  colour = _mm512_mask_mov_epi32(colour, sBare, intoBare);
  colour = _mm512_mask_mov_epi32(colour, cBare & ~sBare, fromBare);
  colour = _mm512_maskz_mov_epi32(static_cast<__mmask16>(~(cBare & sBare)), colour);
  return {colour,
          _mm512_or_si512(_mm512_or_si512(depth, wet), ShineAndMetallicBack(shineMetallic))};
}

// The lanes whose carry cells are the very cells behind them.
inline __mmask16 Same(const SSixteenCells& a, const SSixteenCells& b, __mmask16 lanes) {
  return _mm512_mask_cmpeq_epi32_mask(lanes, a.colours, b.colours) &
         _mm512_mask_cmpeq_epi32_mask(lanes, a.seconds, b.seconds);
}

// The lanes whose carry cells hold nothing yet.
inline __mmask16 Empty(const SSixteenCells& a) {
  return _mm512_cmpeq_epi32_mask(a.colours,
                                 _mm512_set1_epi32(static_cast<int>(kEmptyCarry.colour))) &
         _mm512_cmpeq_epi32_mask(a.seconds,
                                 _mm512_set1_epi32(static_cast<int>(kEmptyCarry.GetSecondWord())));
}

// Every cell of both in the lanes opaque.
inline bool AllOpaque(const SSixteenCells& a, const SSixteenCells& b, __mmask16 lanes) {
  const __m512i opaque = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
  return _mm512_mask_cmpeq_epi32_mask(
             lanes, _mm512_and_si512(_mm512_and_si512(a.colours, b.colours), opaque), opaque) ==
         lanes;
}

// The lanes a move at the rim (weights up to half a 256th) leaves as they
// are, as the AVX2 lanes tell them: cells that hold paint, moved toward
// paint of at most twice their alpha.
inline __mmask16 StillAtRim(const SSixteenCells& cell, const SSixteenCells& toward,
                            __mmask16 lanes) {
  const __m512i ac8 = _mm512_srli_epi32(cell.colours, 24);
  const __m512i as8 = _mm512_srli_epi32(toward.colours, 24);
  return _mm512_mask_cmpgt_epi32_mask(lanes, ac8, _mm512_setzero_si512()) &
         _mm512_mask_cmpgt_epi32_mask(
             lanes, _mm512_add_epi32(_mm512_slli_epi32(ac8, 1), _mm512_set1_epi32(1)), as8);
}

}  // namespace

void DragPickUpRunAvx512(CPaintCell* carried, const CPaintCell* behind, int count, float amount) {
  // The ends keep the carry or copy the cells behind: the AVX2 lanes take
  // them.
  if (!(amount > 0.0f && amount < 1.0f)) {
    DragPickUpRunAvx2(carried, behind, count, amount);
    return;
  }
  const __m512 x = _mm512_set1_ps(amount);
  const __m512i wx = _mm512_cvtps_epi32(_mm512_mul_ps(_mm512_set1_ps(256.0f), x));
  const SSixteenCells bare{_mm512_setzero_si512(), _mm512_setzero_si512()};
  for (int i = 0; i < count; i += 16) {
    const int n = std::min(16, count - i);
    const auto lanes = static_cast<__mmask16>((1u << n) - 1u);
    const SSixteenCells c = LoadSixteen(carried + i, lanes);
    const SSixteenCells s = behind ? LoadSixteen(behind + i, lanes) : bare;
    // A carry cell that holds the very paint behind it keeps it, and one
    // that held nothing would take it.
    const __mmask16 same = Same(c, s, lanes);
    if (same == lanes) continue;
    // Opaque paint throughout moves without a division in the AVX2 lanes.
    if (AllOpaque(c, s, lanes)) {
      DragPickUpRunAvx2(carried + i, behind ? behind + i : nullptr, n, amount);
      continue;
    }
    SSixteenCells moved = MovedWithin(c, s, x, wx);
    const __mmask16 empty = Empty(c);
    moved.colours = _mm512_mask_mov_epi32(_mm512_mask_mov_epi32(moved.colours, same, c.colours),
                                          empty, s.colours);
    moved.seconds = _mm512_mask_mov_epi32(_mm512_mask_mov_epi32(moved.seconds, same, c.seconds),
                                          empty, s.seconds);
    StoreSixteen(carried + i, moved, lanes);
  }
}

SChangedRun DragLayDownRunAvx512(CPaintCell* cells, const CPaintCell* carried,
                                 const float* falloffs, int count, float strength,
                                 const SKeptAlpha& kept) {
  SChangedRun run;
  const __m512 s = _mm512_set1_ps(strength);
  const __m512 one = _mm512_set1_ps(1.0f);
  for (int i = 0; i < count; i += 16) {
    const int n = std::min(16, count - i);
    const auto lanes = static_cast<__mmask16>((1u << n) - 1u);
    // Lanes past the run weigh nothing.
    const __m512 falloff = _mm512_maskz_loadu_ps(lanes, falloffs + i);
    const __m512 w = _mm512_min_ps(_mm512_mul_ps(falloff, s), one);
    // Outside the disc (NaN) nothing changes, whatever the minimum made of it.
    const __mmask16 weighs = _mm512_cmp_ps_mask(falloff, falloff, _CMP_ORD_Q) &
                             _mm512_cmp_ps_mask(w, _mm512_setzero_ps(), _CMP_GT_OQ);
    if (weighs == 0) continue;
    const SSixteenCells from = LoadSixteen(carried + i, lanes);
    const SSixteenCells c = LoadSixteen(cells + i, lanes);
    const auto change = static_cast<__mmask16>(weighs & ~(Empty(from) | Same(c, from, lanes)));
    if (change == 0) continue;
    if (run.first < 0) run.first = i + __builtin_ctz(change);
    run.last = i + 31 - __builtin_clz(change);
    // At the rim of a large nib the weights are too small to change paint.
    const __mmask16 atRim =
        _mm512_mask_cmp_ps_mask(change, w, _mm512_set1_ps(1.0f / 512.0f), _CMP_LE_OQ);
    if (atRim == change && StillAtRim(c, from, change) == change) continue;
    SSixteenCells moved =
        MovedWithin(c, from, w, _mm512_cvtps_epi32(_mm512_mul_ps(_mm512_set1_ps(256.0f), w)));
    // A weight of 1, under a small nib, gives the carried paint.
    const __mmask16 whole = _mm512_mask_cmp_ps_mask(change, w, one, _CMP_EQ_OQ);
    moved.colours = _mm512_mask_mov_epi32(_mm512_mask_mov_epi32(c.colours, change, moved.colours),
                                          whole, from.colours);
    moved.seconds = _mm512_mask_mov_epi32(_mm512_mask_mov_epi32(c.seconds, change, moved.seconds),
                                          whole, from.seconds);
    StoreSixteen(cells + i, moved, lanes);
    if (!kept.on) continue;
    alignas(64) uint32_t before[16];
    _mm512_store_si512(before, c.colours);
    for (unsigned left = change; left != 0; left &= left - 1) {
      const int lane = __builtin_ctz(left);
      kept.Apply(cells + i + lane, before[lane] >> 24);
    }
  }
  return run;
}

}  // namespace smudge
