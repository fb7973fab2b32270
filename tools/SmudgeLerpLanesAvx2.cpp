// This file alone is built for AVX2, without contraction.
#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "tools/SmudgeFleckLanesAvx2.h"
#include "tools/SmudgeLaneSteps.h"
#include "tools/SmudgeLerpLanes.h"

namespace smudge {

namespace {

__m256i Byte(__m256i v, int shift) {
  return _mm256_and_si256(_mm256_srli_epi32(v, shift), _mm256_set1_epi32(0xFF));
}

using lanes::Rounded;

// LerpTruncated(p, q, w) of 16-bit values up to 8 bits and weights up to
// 256, two channels a 32-bit lane: a step of at most 255 * 256 fits.
__m256i Truncated(__m256i p, __m256i q, __m256i w) {
  const __m256i below = _mm256_cmpgt_epi16(p, q);
  const __m256i t =
      _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_abs_epi16(_mm256_sub_epi16(p, q)), w), 8);
  return _mm256_blendv_epi8(_mm256_add_epi16(p, t), _mm256_sub_epi16(p, t), below);
}

// ChannelFromLevel of finite levels.
__m256i Channels(__m256 levels) {
  return _mm256_min_epi32(_mm256_max_epi32(_mm256_cvtps_epi32(levels), _mm256_setzero_si256()),
                          _mm256_set1_epi32(255));
}

// ClampAmount: NaN and amounts up to 0 give 0.
__m256 Clamped(__m256 a) {
  return _mm256_and_ps(_mm256_cmp_ps(a, _mm256_setzero_ps(), _CMP_GT_OQ),
                       _mm256_min_ps(a, _mm256_set1_ps(1.0f)));
}

// MixPaintColourWith(c, s, amount, PlainPaintColour).
[[gnu::always_inline]] inline __m256i PlainMix(__m256i c, __m256i s, __m256 amount) {
  const __m256 x = Clamped(amount);
  const __m256i rgbMask = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i ca = _mm256_srli_epi32(c, 24), sa = _mm256_srli_epi32(s, 24);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i fromBare =
      _mm256_or_si256(_mm256_slli_epi32(Channels(_mm256_mul_ps(_mm256_cvtepi32_ps(sa), x)), 24),
                      _mm256_and_si256(s, rgbMask));
  const __m256i intoBare = _mm256_or_si256(
      _mm256_slli_epi32(
          Channels(_mm256_mul_ps(_mm256_cvtepi32_ps(ca), _mm256_sub_ps(_mm256_set1_ps(1.0f), x))),
          24),
      _mm256_and_si256(c, rgbMask));
  const __m256i w = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_set1_ps(256.0f), x));
  // Blue and red, then green and alpha, each pair moved at once.
  const __m256i pairs = _mm256_set1_epi32(0x00FF00FF);
  const __m256i pairWeight = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
  const __m256i even =
      Truncated(_mm256_and_si256(c, pairs), _mm256_and_si256(s, pairs), pairWeight);
  const __m256i odd = Truncated(_mm256_and_si256(_mm256_srli_epi32(c, 8), pairs),
                                _mm256_and_si256(_mm256_srli_epi32(s, 8), pairs), pairWeight);
  const __m256i stepped = _mm256_or_si256(even, _mm256_slli_epi32(odd, 8));
  const __m256i sameRgb =
      _mm256_cmpeq_epi32(_mm256_and_si256(c, rgbMask), _mm256_and_si256(s, rgbMask));
  const __m256i alphaOnly =
      _mm256_or_si256(_mm256_slli_epi32(Rounded(ca, sa, w), 24), _mm256_and_si256(c, rgbMask));
  const __m256i both = _mm256_blendv_epi8(stepped, alphaOnly, sameRgb);
  const __m256i cBare = _mm256_cmpeq_epi32(ca, zero), sBare = _mm256_cmpeq_epi32(sa, zero);
  return _mm256_blendv_epi8(_mm256_blendv_epi8(both, intoBare, sBare),
                            _mm256_blendv_epi8(fromBare, zero, sBare), cBare);
}

// The colours and the second words of eight cells.
void Split(const CPaintCell* const cells[8], __m256i* colours, __m256i* seconds) {
  static_assert(sizeof(CPaintCell) == 8);
  alignas(32) uint32_t c[8], s[8];
  for (int i = 0; i < 8; ++i) {
    c[i] = cells[i]->colour;
    s[i] = cells[i]->GetSecondWord();
  }
  *colours = _mm256_load_si256(reinterpret_cast<const __m256i*>(c));
  *seconds = _mm256_load_si256(reinterpret_cast<const __m256i*>(s));
}

// The colours and second words of eight cells that lie side by side.
void SplitRun(const CPaintCell run[8], __m256i* colours, __m256i* seconds) {
  // Colour and second word alternate.
  const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  const __m256i lo =
      _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(run)), order);
  const __m256i hi = _mm256_permutevar8x32_epi32(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run + 4)), order);
  *colours = _mm256_permute2x128_si256(lo, hi, 0x20);
  *seconds = _mm256_permute2x128_si256(lo, hi, 0x31);
}

// Rounded of values up to 8 bits, two a 32-bit lane in its 16-bit halves,
// with weights up to 256 in both halves: a step of 255 * 256 + 127 fits.
__m256i RoundedPairs(__m256i p, __m256i q, __m256i w) {
  const __m256i below = _mm256_cmpgt_epi16(p, q);
  const __m256i t = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_abs_epi16(_mm256_sub_epi16(p, q)), w),
                       _mm256_set1_epi16(127)),
      8);
  return _mm256_blendv_epi8(_mm256_add_epi16(p, t), _mm256_sub_epi16(p, t), below);
}

// A second word's shine without the wet flag in the low half and its
// metallic byte in the high half.
__m256i ShineMetallic(__m256i second) {
  const __m256i spread =
      _mm256_setr_epi8(2, -1, 3, -1, 6, -1, 7, -1, 10, -1, 11, -1, 14, -1, 15, -1, 2, -1, 3, -1, 6,
                       -1, 7, -1, 10, -1, 11, -1, 14, -1, 15, -1);
  return _mm256_and_si256(_mm256_shuffle_epi8(second, spread), _mm256_set1_epi32(0x00FF00FE));
}

// StepSecondWord of the lanes: depth; shine and metallic stepped at once,
// as ShineMetallic holds them; and the cell's wet flag.
struct SSecondSteps {
  __m256i depth, shineMetallic, wet;
};
[[gnu::always_inline]] inline SSecondSteps StepSeconds(__m256i c2, __m256i s2, __m256i wx) {
  const __m256i low16 = _mm256_set1_epi32(0xFFFF);
  return {_mm256_and_si256(Rounded(_mm256_and_si256(c2, low16), _mm256_and_si256(s2, low16), wx),
                           low16),
          RoundedPairs(ShineMetallic(c2), ShineMetallic(s2),
                       _mm256_or_si256(wx, _mm256_slli_epi32(wx, 16))),
          _mm256_and_si256(Byte(c2, 16), _mm256_set1_epi32(1))};
}

__m256i SecondWord(__m256i depth, __m256i shineMetallic, __m256i wet) {
  const __m256i wetShine =
      _mm256_or_si256(_mm256_and_si256(shineMetallic, _mm256_set1_epi32(0xFE)), wet);
  return _mm256_or_si256(
      depth, _mm256_or_si256(_mm256_slli_epi32(wetShine, 16),
                             _mm256_slli_epi32(_mm256_srli_epi32(shineMetallic, 16), 24)));
}

// The lanes' results into the cells: none moved by 0, the toward cell
// itself at 1.
void Store(CPaintCell* const cells[8], const CPaintCell toward[8], __m256 x, __m256i colour,
           __m256i second) {
  alignas(32) uint32_t colours[8], seconds[8];
  alignas(32) float clamped[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(colours), colour);
  _mm256_store_si256(reinterpret_cast<__m256i*>(seconds), second);
  _mm256_store_ps(clamped, x);
  for (int i = 0; i < 8; ++i) {
    if (clamped[i] == 0.0f) continue;
    CPaintCell& cell = *cells[i];
    if (clamped[i] == 1.0f) {
      cell = toward[i];
      continue;
    }
    cell.colour = colours[i];
    cell.depth = static_cast<uint16_t>(seconds[i]);
    cell.wetShine = static_cast<uint8_t>(seconds[i] >> 16);
    cell.metallic = static_cast<uint8_t>(seconds[i] >> 24);
  }
}

// The colours and second words of cells c, c2 moved toward s, s2 by the
// clamped amounts x, where x is neither 0 nor 1.
struct SMoved {
  __m256i colour, second;
};
// Inline in the runs, with the steps it makes: their cells and weights
// then stay in registers across it instead of being saved around a call.
[[gnu::always_inline]] inline SMoved ByDepthLanes(__m256i c, __m256i c2, __m256i s, __m256i s2,
                                                  __m256 x) {
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256i wx = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_set1_ps(256.0f), x));
  const SSecondSteps step = StepSeconds(c2, s2, wx);

  // The colour's share by the two depths; depth 32 is on both sides.
  const __m256i low16 = _mm256_set1_epi32(0xFFFF);
  const __m256i dc = _mm256_and_si256(c2, low16), dt = _mm256_and_si256(s2, low16);
  const __m256i cShallow = _mm256_cmpgt_epi32(_mm256_set1_epi32(33), dc);
  const __m256i tShallow = _mm256_cmpgt_epi32(_mm256_set1_epi32(33), dt);
  const __m256i cDeep = _mm256_cmpgt_epi32(dc, _mm256_set1_epi32(31));
  const __m256i tDeep = _mm256_cmpgt_epi32(dt, _mm256_set1_epi32(31));
  const __m256i plain = _mm256_or_si256(
      _mm256_cmpeq_epi32(dc, dt),
      _mm256_or_si256(_mm256_and_si256(cShallow, tShallow), _mm256_and_si256(cDeep, tDeep)));
  const __m256 dcf = _mm256_cvtepi32_ps(dc), dtf = _mm256_cvtepi32_ps(dt);
  const __m256i shallower = _mm256_cmpgt_epi32(dc, dt);
  const __m256 towardShallow = _mm256_mul_ps(
      x, _mm256_sub_ps(one, _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(dc, dt)), dcf)));
  const __m256 towardDeep = _mm256_add_ps(
      x,
      _mm256_div_ps(
          _mm256_mul_ps(_mm256_sub_ps(one, x), _mm256_cvtepi32_ps(_mm256_sub_epi32(dt, dc))), dtf));
  const __m256 share =
      _mm256_blendv_ps(_mm256_blendv_ps(towardDeep, towardShallow, _mm256_castsi256_ps(shallower)),
                       x, _mm256_castsi256_ps(plain));
  const __m256i colour = PlainMix(c, s, share);
  // Past depth 32, a cell moved toward deeper paint takes its wetness.
  const __m256i takesWet = _mm256_andnot_si256(
      plain, _mm256_and_si256(_mm256_cmpgt_epi32(step.depth, _mm256_set1_epi32(32)),
                              _mm256_cmpgt_epi32(dt, dc)));
  const __m256i wet =
      _mm256_blendv_epi8(step.wet, _mm256_and_si256(Byte(s2, 16), _mm256_set1_epi32(1)), takesWet);
  return {colour, SecondWord(step.depth, step.shineMetallic, wet)};
}

// The first count (1..8) of cells that lie side by side, the rest read as
// all-zero cells, as SplitRun splits them.
void SplitFirst(const CPaintCell* run, int count, __m256i* colours, __m256i* seconds) {
  const auto* words = reinterpret_cast<const long long*>(run);
  const __m256i first = _mm256_setr_epi64x(0, 1, 2, 3);
  const __m256i n = _mm256_set1_epi64x(count);
  const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  const __m256i lo = _mm256_permutevar8x32_epi32(
      _mm256_maskload_epi64(words, _mm256_cmpgt_epi64(n, first)), order);
  const __m256i hi = _mm256_permutevar8x32_epi32(
      _mm256_maskload_epi64(words + 4, _mm256_cmpgt_epi64(n, _mm256_add_epi64(first, _mm256_set1_epi64x(4)))),
      order);
  *colours = _mm256_permute2x128_si256(lo, hi, 0x20);
  *seconds = _mm256_permute2x128_si256(lo, hi, 0x31);
}

// Eight side-by-side cells, whole, as SplitRun splits them.
void StoreRun(CPaintCell run[8], __m256i colours, __m256i seconds) {
  auto* words = reinterpret_cast<__m256i*>(run);
  const __m256i lo = _mm256_unpacklo_epi32(colours, seconds);
  const __m256i hi = _mm256_unpackhi_epi32(colours, seconds);
  _mm256_storeu_si256(words, _mm256_permute2x128_si256(lo, hi, 0x20));
  _mm256_storeu_si256(words + 1, _mm256_permute2x128_si256(lo, hi, 0x31));
}

// The cells whose lanes are set in change.
void StoreChanged(CPaintCell* run, __m256i change, __m256i colours, __m256i seconds) {
  auto* words = reinterpret_cast<long long*>(run);
  const __m256i lo = _mm256_unpacklo_epi32(colours, seconds);
  const __m256i hi = _mm256_unpackhi_epi32(colours, seconds);
  const __m256i first4 = _mm256_permute2x128_si256(lo, hi, 0x20);
  const __m256i last4 = _mm256_permute2x128_si256(lo, hi, 0x31);
  // Both words of a cell where its lane is set.
  const __m256i cellChange = _mm256_unpacklo_epi32(change, change);
  const __m256i cellChangeHi = _mm256_unpackhi_epi32(change, change);
  const __m256i firstChange = _mm256_permute2x128_si256(cellChange, cellChangeHi, 0x20);
  const __m256i lastChange = _mm256_permute2x128_si256(cellChange, cellChangeHi, 0x31);
  _mm256_maskstore_epi64(words, firstChange, first4);
  _mm256_maskstore_epi64(words + 4, lastChange, last4);
}

}  // namespace

void PlainLerpByDepthEight(CPaintCell* const cells[8], const CPaintCell toward[8],
                           const float amounts[8]) {
  __m256i c, c2, s, s2;
  Split(cells, &c, &c2);
  SplitRun(toward, &s, &s2);
  const __m256 x = Clamped(_mm256_loadu_ps(amounts));
  const SMoved moved = ByDepthLanes(c, c2, s, s2, x);
  Store(cells, toward, x, moved.colour, moved.second);
}

namespace {

// FleckRunAvx2 with weights(i) the weights of the run's cells i .. i + 7;
// inline in the box's walk, whose rows then keep their values in registers.
template <class Weights>
[[gnu::always_inline]] inline SChangedRun MoveRun(CPaintCell* cells, const CPaintCell* toward,
                                                  const Weights& weights, int count,
                                                  const SKeptAlpha& kept) {
  SChangedRun run;
  const __m256i positions = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i zero = _mm256_setzero_si256();
  for (int i = 0; i < count; i += 8) {
    const int n = std::min(8, count - i);
    const __m256i inRun = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), positions);
    __m256i c, c2, s = zero, s2 = zero;
    // Whole eights load and store plainly: masked moves are slow on some
    // processors, and are kept for a run's last cells, which may end a row.
    if (n == 8) {
      SplitRun(cells + i, &c, &c2);
      if (toward) SplitRun(toward + i, &s, &s2);
    } else {
      SplitFirst(cells + i, n, &c, &c2);
      if (toward) SplitFirst(toward + i, n, &s, &s2);
    }
    // A cell moves where the paint differs and its amount is above 0.
    const __m256i same =
        _mm256_and_si256(_mm256_cmpeq_epi32(c, s), _mm256_cmpeq_epi32(c2, s2));
    const __m256i differ = _mm256_andnot_si256(same, inRun);
    if (_mm256_testz_si256(differ, differ)) continue;
    // The weights only now, where there is paint to move.
    const __m256 amount = weights(i);
    const __m256i change = _mm256_and_si256(
        differ, _mm256_castps_si256(_mm256_cmp_ps(amount, _mm256_setzero_ps(), _CMP_GT_OQ)));
    if (_mm256_testz_si256(change, change)) continue;
    const __m256 x = Clamped(amount);
    const SMoved moved = ByDepthLanes(c, c2, s, s2, x);
    // A whole move gives the paint itself.
    const __m256i whole = _mm256_castps_si256(_mm256_cmp_ps(x, _mm256_set1_ps(1.0f), _CMP_EQ_OQ));
    // Lanes that do not change keep the cells as they were.
    const __m256i colours =
        _mm256_blendv_epi8(c, _mm256_blendv_epi8(moved.colour, s, whole), change);
    const __m256i seconds =
        _mm256_blendv_epi8(c2, _mm256_blendv_epi8(moved.second, s2, whole), change);
    if (n == 8) {
      StoreRun(cells + i, colours, seconds);
    } else {
      StoreChanged(cells + i, change, colours, seconds);
    }
    const auto changed = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(change)));
    if (run.first < 0) run.first = i + __builtin_ctz(changed);
    run.last = i + 31 - __builtin_clz(changed);
    if (!kept.on) continue;
    alignas(32) uint32_t before[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(before), c);
    for (int l = 0; l < n; ++l) {
      if (changed >> l & 1u) kept.Apply(cells + i + l, before[l] >> 24);
    }
  }
  return run;
}

}  // namespace

SChangedRun FleckRunAvx2(CPaintCell* cells, const CPaintCell* toward, const SScatterSizes& sizes,
                         const SFleck& fleck, const CPaddedStamp& padded, int column, int y,
                         int count, const SKeptAlpha& kept) {
  const lanes::CFleckRowLanes row(sizes, fleck, padded, y);
  return MoveRun(
      cells, toward, [&](int i) { return row.Eight(column + i); }, count, kept);
}

namespace {

// The fleck box side from which its rows are weighed before their moves.
constexpr int kWeighedFirstSide = 32;

// The row's weights of the eight cells whose column values start at at, the
// five kinds stride apart.
[[gnu::always_inline]] inline __m256 WeighColumns(const lanes::CFleckRowLanes& row, const float* at,
                                                  int stride) {
  return row.Weigh({_mm256_loadu_ps(at), _mm256_loadu_ps(at + stride),
                    _mm256_loadu_ps(at + 2 * stride), _mm256_loadu_ps(at + 3 * stride),
                    _mm256_loadu_ps(at + 4 * stride)});
}

}  // namespace

void FleckBoxAvx2(CPaintCellMap& map, const SScatterSizes& sizes, const SFleck& fleck,
                  const CPaddedStamp& padded, bool upward, const SKeptAlpha& kept,
                  SFleckRows& rows) {
  const tCRect& from = fleck.source;
  const tCRect& to = fleck.destination;
  const int h = to.bottom - to.top, w = to.right - to.left;
  // The column values every row shares, made once for the box: an eight
  // may start at its last column.
  float* const columns = rows.columns.data();
  const int stride = rows.columnStride;
  const lanes::CFleckRowLanes topRow(sizes, fleck, padded, to.top);
  for (int i = 0; i < w + 7; i += 8) {
    const lanes::SFleckColumns eight = topRow.Columns(to.left + i);
    _mm256_storeu_ps(columns + i, eight.u);
    _mm256_storeu_ps(columns + stride + i, eight.uu);
    _mm256_storeu_ps(columns + 2 * stride + i, eight.nxnx);
    _mm256_storeu_ps(columns + 3 * stride + i, eight.uCosine);
    _mm256_storeu_ps(columns + 4 * stride + i, eight.uSine);
  }
  // A large fleck's rows are weighed whole before their moves: nearly all
  // its cells change, and the weighing's table reads then overlap instead
  // of each eight's move waiting on its own. A small fleck weighs only the
  // eights whose paint differs.
  const bool weighedFirst = sizes.side >= kWeighedFirstSide;
  float* const amounts = rows.amounts.data();
  for (int n = 0; n < h; ++n) {
    const int j = upward ? h - 1 - n : n;
    const int y = to.top + j, sy = from.top + j;
    const lanes::CFleckRowLanes row(sizes, fleck, padded, y);
    const SChord chord = rows.chords[j];
    rows.first[j] = INT_MAX;
    rows.last[j] = -1;
    if (weighedFirst) {
      for (int i = chord.first; i < chord.end; i += 8) {
        _mm256_storeu_ps(amounts + (i - chord.first), WeighColumns(row, columns + i, stride));
      }
    }
    for (int i = chord.first; i < chord.end;) {
      const int end = std::min(TileSpanEnd(to.left + i, to.left + chord.end) - to.left,
                               TileSpanEnd(from.left + i, from.left + chord.end) - from.left);
      CPaintCell* const cells = TileRowAt(map, to.left + i, y, 0);
      const CPaintCell* const toward = TileRowAt(map, from.left + i, sy, 0);
      const float* const weighed = amounts + (i - chord.first);
      const SChangedRun moved =
          weighedFirst ? MoveRun(
                             cells, toward, [&](int k) { return _mm256_loadu_ps(weighed + k); },
                             end - i, kept)
                       : MoveRun(
                             cells, toward,
                             [&](int k) { return WeighColumns(row, columns + i + k, stride); },
                             end - i, kept);
      if (moved.first >= 0) {
        rows.first[j] = std::min(rows.first[j], to.left + i + moved.first);
        rows.last[j] = to.left + i + moved.last;
      }
      i = end;
    }
  }
}

}  // namespace smudge
