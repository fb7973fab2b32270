#pragma once
#include <immintrin.h>

#include <cstdint>

#include "paint/cells/PaintCell.h"

// The plain-blending move of LerpCellsWith for eight neighbouring cells at
// once in AVX2 lanes, for units built for AVX2 and FMA alone. Every lane
// takes the scalar steps with the same roundings (the byte steps two to a
// lane, where no product leaves 16 bits), so each cell comes out with the
// very bytes the scalar move gives it.
//
// Eight cells in a row are held as their colours and their second words,
// the lanes in the order the unpacking gives without a cross-lane step:
// lane l holds cell kEightLaneCell[l].
namespace paint_cell_lerp::lanes8 {

inline constexpr int kEightLaneCell[8] = {0, 1, 4, 5, 2, 3, 6, 7};

// kEightLaneCell in lanes: a permutation that puts values in cell order
// into the lanes of their cells.
inline __m256i LaneCells() {
  return _mm256_setr_epi32(kEightLaneCell[0], kEightLaneCell[1], kEightLaneCell[2],
                           kEightLaneCell[3], kEightLaneCell[4], kEightLaneCell[5],
                           kEightLaneCell[6], kEightLaneCell[7]);
}

struct SEightCells {
  __m256i colours;
  __m256i seconds;
};

inline SEightCells Unpacked(__m256i first4, __m256i last4) {
  const __m256 a = _mm256_castsi256_ps(first4), b = _mm256_castsi256_ps(last4);
  return {_mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
          _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)))};
}

inline SEightCells LoadEight(const CPaintCell* cells) {
  static_assert(sizeof(CPaintCell) == 8);
  return Unpacked(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells)),
                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + 4)));
}

// The first count (0..8) cells, the others read as all-zero cells.
inline __m256i FirstCellsMask(int count, int from) {
  const __m256i index = _mm256_setr_epi64x(from, from + 1, from + 2, from + 3);
  return _mm256_cmpgt_epi64(_mm256_set1_epi64x(count), index);
}
inline SEightCells LoadFirst(const CPaintCell* cells, int count) {
  const auto* words = reinterpret_cast<const long long*>(cells);
  return Unpacked(_mm256_maskload_epi64(words, FirstCellsMask(count, 0)),
                  _mm256_maskload_epi64(words + 4, FirstCellsMask(count, 4)));
}

// The first count (1..8) cells, a whole eight at once.
inline SEightCells LoadRun(const CPaintCell* cells, int count) {
  return count == 8 ? LoadEight(cells) : LoadFirst(cells, count);
}

// The lanes' bits of a lane mask as bits of the cells they hold.
inline unsigned CellBits(__m256i laneMask) {
  const auto lanes = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(laneMask)));
  return (lanes & 0x3u) | ((lanes >> 2 & 0x3u) << 4) | ((lanes >> 4 & 0x3u) << 2) | (lanes & 0xC0u);
}

inline void StoreFirst(CPaintCell* cells, const SEightCells& v, int count) {
  auto* words = reinterpret_cast<long long*>(cells);
  const __m256i first4 = _mm256_unpacklo_epi32(v.colours, v.seconds);
  const __m256i last4 = _mm256_unpackhi_epi32(v.colours, v.seconds);
  if (count == 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(words), first4);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(words + 4), last4);
    return;
  }
  _mm256_maskstore_epi64(words, FirstCellsMask(count, 0), first4);
  _mm256_maskstore_epi64(words + 4, FirstCellsMask(count, 4), last4);
}

// Lane l where the mask's lane is set, else where it is not.
inline __m256i Select(__m256i mask, __m256i yes, __m256i no) {
  return _mm256_blendv_epi8(no, yes, mask);
}
inline SEightCells Select(__m256i mask, const SEightCells& yes, const SEightCells& no) {
  return {Select(mask, yes.colours, no.colours), Select(mask, yes.seconds, no.seconds)};
}

// Lanes whose cells are equal in both words.
inline __m256i Same(const SEightCells& a, const SEightCells& b) {
  return _mm256_and_si256(_mm256_cmpeq_epi32(a.colours, b.colours),
                          _mm256_cmpeq_epi32(a.seconds, b.seconds));
}
inline __m256i SameAs(const SEightCells& a, const CPaintCell& value) {
  return _mm256_and_si256(
      _mm256_cmpeq_epi32(a.colours, _mm256_set1_epi32(static_cast<int>(value.colour))),
      _mm256_cmpeq_epi32(a.seconds, _mm256_set1_epi32(static_cast<int>(value.GetSecondWord()))));
}

inline __m256i Channels(__m256 levels) {
  return _mm256_min_epi32(_mm256_max_epi32(_mm256_cvtps_epi32(levels), _mm256_setzero_si256()),
                          _mm256_set1_epi32(255));
}

// p moved toward q by w / 256 in each 16-bit half of a lane, the values
// 0..255 and the weights 0..256 (so that no product leaves 16 bits): the
// step truncated (LerpTruncated) or rounded with +127 >> 8 (Lerp8).
inline __m256i Truncated16(__m256i p, __m256i q, __m256i w) {
  const __m256i diff = _mm256_sub_epi16(q, p);
  const __m256i t = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_abs_epi16(diff), w), 8);
  return _mm256_add_epi16(p, _mm256_sign_epi16(t, diff));
}
inline __m256i Rounded16(__m256i p, __m256i q, __m256i w) {
  const __m256i diff = _mm256_sub_epi16(q, p);
  const __m256i t = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_abs_epi16(diff), w), _mm256_set1_epi16(127)), 8);
  return _mm256_add_epi16(p, _mm256_sign_epi16(t, diff));
}
// Lerp8 on 32-bit lanes, values 0..65535.
inline __m256i Rounded32(__m256i p, __m256i q, __m256i w) {
  const __m256i diff = _mm256_sub_epi32(q, p);
  const __m256i t = _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(_mm256_abs_epi32(diff), w), _mm256_set1_epi32(127)), 8);
  return _mm256_add_epi32(p, _mm256_sign_epi32(t, diff));
}

// A weight of 0..256 in both 16-bit halves of its lane, by one byte
// shuffle.
inline __m256i BothHalves(__m256i w) {
  const __m256i lowHalfTwice = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13,
                                                0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13);
  return _mm256_shuffle_epi8(w, lowHalfTwice);
}

// The shine (wet flag off) and the metallic byte of second words, one in
// each 16-bit half, by one byte shuffle.
inline __m256i ShineAndMetallic(__m256i seconds) {
  const __m256i spread =
      _mm256_setr_epi8(2, -1, 3, -1, 6, -1, 7, -1, 10, -1, 11, -1, 14, -1, 15, -1, 2, -1, 3, -1, 6,
                       -1, 7, -1, 10, -1, 11, -1, 14, -1, 15, -1);
  return _mm256_and_si256(_mm256_shuffle_epi8(seconds, spread), _mm256_set1_epi32(0x00FF00FE));
}

// ShineAndMetallic's halves (bytes) back in the last two bytes of second
// words, the shine's lowest bit, where the wet flag goes, cleared.
inline __m256i ShineAndMetallicBack(__m256i shineMetallic) {
  const __m256i gather =
      _mm256_setr_epi8(-1, -1, 0, 2, -1, -1, 4, 6, -1, -1, 8, 10, -1, -1, 12, 14, -1, -1, 0, 2, -1,
                       -1, 4, 6, -1, -1, 8, 10, -1, -1, 12, 14);
  return _mm256_and_si256(_mm256_shuffle_epi8(shineMetallic, gather),
                          _mm256_set1_epi32(static_cast<int>(0xFFFE0000u)));
}

// ClampAmount of eight amounts: NaN and amounts up to 0 give 0.
inline __m256 Clamped(__m256 amounts) {
  const __m256 one = _mm256_set1_ps(1.0f);
  return _mm256_and_ps(_mm256_cmp_ps(amounts, _mm256_setzero_ps(), _CMP_GT_OQ),
                       _mm256_min_ps(amounts, one));
}

// The red, green and blue of c moved toward s's by the share weights wk
// (0..256), as PlainRgb steps them. Alpha 0. Where the two are equal every
// step is 0, so PlainRgb's shortcut needs no lanes of its own.
inline __m256i SteppedRgb(__m256i c, __m256i s, __m256i wk) {
  const __m256i rgbMask = _mm256_set1_epi32(0x00FFFFFF);
  // Blue and red in one pair of halves, green and alpha in the other.
  const __m256i pairs = _mm256_set1_epi32(0x00FF00FF);
  const __m256i wk2 = BothHalves(wk);
  const __m256i blueRed = Truncated16(_mm256_and_si256(c, pairs), _mm256_and_si256(s, pairs), wk2);
  const __m256i greenAlpha = Truncated16(_mm256_srli_epi16(c, 8), _mm256_srli_epi16(s, 8), wk2);
  const __m256i stepped = _mm256_or_si256(blueRed, _mm256_slli_epi32(greenAlpha, 8));
  return _mm256_and_si256(stepped, rgbMask);
}

// The second words moved by the amounts' weights wx (0..256), as
// StepSecondWord moves them: depth, shine with the wet flag kept, metallic.
inline __m256i SteppedSeconds(__m256i c2, __m256i s2, __m256i wx) {
  const __m256i lowHalf = _mm256_set1_epi32(0xFFFF);
  const __m256i depth = Rounded32(_mm256_and_si256(c2, lowHalf), _mm256_and_si256(s2, lowHalf), wx);
  const __m256i shineMetallic =
      Rounded16(ShineAndMetallic(c2), ShineAndMetallic(s2), BothHalves(wx));
  // The depth stays within 16 bits, and the steps of the bytes within 8.
  return _mm256_or_si256(
      _mm256_or_si256(depth, _mm256_and_si256(c2, _mm256_set1_epi32(0x00010000))),
      ShineAndMetallicBack(shineMetallic));
}

// The moved cells where x is neither 0 nor 1; x 0 keeps the cell, x 1
// gives the other.
inline SEightCells EndsKept(const SEightCells& cell, const SEightCells& toward, __m256 x,
                            const SEightCells& moved) {
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256i none = _mm256_castps_si256(_mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_EQ_OQ));
  const __m256i whole = _mm256_castps_si256(_mm256_cmp_ps(x, one, _CMP_EQ_OQ));
  return Select(none, cell, Select(whole, toward, moved));
}

inline __m256i Weights256(__m256 amounts) {
  return _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_set1_ps(256.0f), amounts));
}

// Alpha levels 0..255 over 255 with the very quotients the division
// gives: 1/255 split into its float and the float of what that misses, the
// level times the first plus its product with the second, in one fused
// step, rounds as the quotient does for each of the levels (their test
// tries all). It waits less than the division and leaves the divider to
// the share's.
inline __m256 Over255(__m256 levels) {
  const __m256 reciprocal = _mm256_set1_ps(1.0f / 255.0f);
  const __m256 missed = _mm256_set1_ps(-0x1.fdfdfep-33f);
  return _mm256_fmadd_ps(levels, reciprocal, _mm256_mul_ps(levels, missed));
}

// Weight256 of a share taken from its quotient q as q - 1: 256 q - 256 in
// one fused step is 256 (q - 1) rounded once, which a power of two scales
// exactly, so the weight is the same for every finite q (their test tries
// all floats of 0.5..4, about the 1..2 that SharesOf's quotients lie in).
inline __m256i ShareWeight256(__m256 quotient) {
  return _mm256_cvtps_epi32(
      _mm256_fmadd_ps(quotient, _mm256_set1_ps(256.0f), _mm256_set1_ps(-256.0f)));
}

// The colours of cells that both hold paint moved toward the others' by
// the amounts x (0..1), as SharesOf and PlainRgb give them; the levels are
// the two alphas as floats.
__attribute__((always_inline)) inline __m256i BothPaintColours(__m256i c, __m256i s, __m256 acLevel,
                                                               __m256 asLevel, __m256 x) {
  const __m256 ac = Over255(acLevel);
  const __m256 as = Over255(asLevel);
  const __m256 alpha = _mm256_add_ps(ac, _mm256_mul_ps(_mm256_sub_ps(as, ac), x));
  const __m256 quotient = _mm256_div_ps(
      _mm256_add_ps(ac,
                    _mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(2.0f), as), ac), x)),
      alpha);
  // The share's weight is 0..256.
  return _mm256_or_si256(
      _mm256_slli_epi32(Channels(_mm256_mul_ps(_mm256_set1_ps(255.0f), alpha)), 24),
      SteppedRgb(c, s, ShareWeight256(quotient)));
}

// c moved toward s by the clamped amounts x, lane by lane, as LerpCellsWith
// with SharesOf and PlainRgb moves a cell: x 0 keeps c, x 1 gives s. Made
// inline always, so that its cells stay in registers.
__attribute__((always_inline)) inline SEightCells PlainLerpEight(const SEightCells& cell,
                                                                 const SEightCells& toward,
                                                                 __m256 x) {
  const __m256i c = cell.colours, s = toward.colours;
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256i ac8 = _mm256_srli_epi32(c, 24), as8 = _mm256_srli_epi32(s, 24);
  const __m256 acLevel = _mm256_cvtepi32_ps(ac8), asLevel = _mm256_cvtepi32_ps(as8);
  const __m256i rgbMask = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i both = BothPaintColours(c, s, acLevel, asLevel, x);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i fromBare = _mm256_or_si256(
      _mm256_slli_epi32(Channels(_mm256_mul_ps(asLevel, x)), 24), _mm256_and_si256(s, rgbMask));
  const __m256i intoBare = _mm256_or_si256(
      _mm256_slli_epi32(Channels(_mm256_mul_ps(acLevel, _mm256_sub_ps(one, x))), 24),
      _mm256_and_si256(c, rgbMask));
  const __m256i cBare = _mm256_cmpeq_epi32(ac8, zero), sBare = _mm256_cmpeq_epi32(as8, zero);
  const __m256i colour =
      Select(cBare, Select(sBare, zero, fromBare), Select(sBare, intoBare, both));
  const SEightCells moved{colour, SteppedSeconds(cell.seconds, toward.seconds, Weights256(x))};
  return EndsKept(cell, toward, x, moved);
}

// Every cell of both sets opaque.
inline bool AllOpaque(const SEightCells& a, const SEightCells& b) {
  return _mm256_testc_si256(_mm256_and_si256(a.colours, b.colours),
                            _mm256_set1_epi32(static_cast<int>(0xFF000000u))) != 0;
}

// Every cell of both sets holds paint: no alpha of 0.
inline bool AllHoldPaint(const SEightCells& a, const SEightCells& b) {
  const __m256i least = _mm256_min_epu32(a.colours, b.colours);
  const __m256i bare =
      _mm256_cmpeq_epi32(_mm256_min_epu32(least, _mm256_set1_epi32(0x00FFFFFF)), least);
  return _mm256_testz_si256(bare, bare) != 0;
}

// PlainLerpEight where every cell and every cell it moves toward holds
// paint (AllHoldPaint) and every amount lies strictly between 0 and 1,
// with the same bytes: neither the bare cells' steps nor the ends' are
// needed.
__attribute__((always_inline)) inline SEightCells PlainLerpEightWithin(const SEightCells& cell,
                                                                       const SEightCells& toward,
                                                                       __m256 x) {
  const __m256i c = cell.colours, s = toward.colours;
  const __m256 acLevel = _mm256_cvtepi32_ps(_mm256_srli_epi32(c, 24));
  const __m256 asLevel = _mm256_cvtepi32_ps(_mm256_srli_epi32(s, 24));
  return {BothPaintColours(c, s, acLevel, asLevel, x),
          SteppedSeconds(cell.seconds, toward.seconds, Weights256(x))};
}

// PlainLerpEightOpaque's move where every amount lies strictly between 0
// and 1: two alphas of 1 keep the alpha at 255, and SharesOf's share comes
// to (1 + x) / 1 - 1, so no division is made.
__attribute__((always_inline)) inline SEightCells PlainLerpEightOpaqueWithin(
    const SEightCells& cell, const SEightCells& toward, __m256 x) {
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 k = _mm256_sub_ps(_mm256_add_ps(one, x), one);
  const __m256i colour = _mm256_or_si256(_mm256_set1_epi32(static_cast<int>(0xFF000000u)),
                                         SteppedRgb(cell.colours, toward.colours, Weights256(k)));
  return {colour, SteppedSeconds(cell.seconds, toward.seconds, Weights256(x))};
}

// PlainLerpEight where every cell and every cell it moves toward is opaque
// (AllOpaque), with the same bytes.
__attribute__((always_inline)) inline SEightCells PlainLerpEightOpaque(const SEightCells& cell,
                                                                       const SEightCells& toward,
                                                                       __m256 x) {
  return EndsKept(cell, toward, x, PlainLerpEightOpaqueWithin(cell, toward, x));
}

// PlainLerpEight, without a division where every cell is opaque.
__attribute__((always_inline)) inline SEightCells PlainLerpEightAnyAlpha(const SEightCells& cell,
                                                                         const SEightCells& toward,
                                                                         __m256 x) {
  return AllOpaque(cell, toward) ? PlainLerpEightOpaque(cell, toward, x)
                                 : PlainLerpEight(cell, toward, x);
}

}  // namespace paint_cell_lerp::lanes8
