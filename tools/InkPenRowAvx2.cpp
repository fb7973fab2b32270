// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. An ink nib's row eight cells at a time, every float
// step in the plain form's order, so that each lane rounds as the plain
// form's cell does, and the raising of its cells sixteen at a time.
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>

#include "paint/cells/PaintCellMap.h"
#include "tools/InkPenRow.h"
#include "tools/base/LanesAvx2.h"

namespace {

// The values of eight cells at squared distances d2, those of the core
// given already: the edge falls off with the distance from the rim. Kept
// inline, so that a row's loop holds the nib's words in registers.
[[gnu::always_inline]] inline Ints EdgeValues(const SRoundNibRow& nib, Floats d2, Floats inCore) {
  const Floats zero = _mm256_setzero_ps(), one = All(1.0f);
  Floats g = _mm256_sub_ps(All(nib.radius), _mm256_sqrt_ps(d2));
  if (!nib.softEdge) g = _mm256_and_ps(one, _mm256_cmp_ps(g, All(0.5f), _CMP_GE_OQ));
  // Within 0..1 as g < 0 ? 0 : (1 < g ? 1 : g) is: g is never NaN, and
  // only a zero's sign differs, which the rounding drops.
  g = _mm256_min_ps(_mm256_max_ps(g, zero), one);
  const Ints v = Select(_mm256_castps_si256(inCore), All(nib.fullValue),
                        Round(_mm256_mul_ps(g, All(nib.cap))));
  return _mm256_andnot_si256(
      _mm256_castps_si256(_mm256_cmp_ps(d2, All(nib.radiusSquare), _CMP_GT_OQ)), v);
}

}  // namespace

void RoundNibRowValuesAvx2(const SRoundNibRow& nib, int first, int end, uint16_t* values) {
  const Floats penColumn = All(nib.penColumn), rowSquare = All(nib.rowSquare);
  const Floats core = All(nib.core);
  const Ints full = All(nib.fullValue);
  const Ints offsets = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int i = first; i < end; i += 8) {
    const Floats dx = _mm256_sub_ps(ToFloat(_mm256_add_epi32(All(i), offsets)), penColumn);
    const Floats d2 = _mm256_add_ps(_mm256_mul_ps(dx, dx), rowSquare);
    const Floats inCore = _mm256_cmp_ps(d2, core, _CMP_LT_OQ);
    // Eight cells of the core take the cap whole without a root.
    const Ints v = _mm256_movemask_ps(inCore) == 0xFF ? full : EdgeValues(nib, d2, inCore);
    // The values lie within 0..65535: packing keeps them whole.
    const Ints packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + i), _mm256_castsi256_si128(packed));
  }
}

void RoundNibChordsAvx2(float ox, float oy, float h2, int width, int firstRow, int endRow,
                        int* chordFrom, int* chordTo) {
  const Ints offsets = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const Floats penColumn = All(ox), penRow = All(oy), radiusSquare = All(h2);
  for (int j = firstRow; j < endRow; j += 8) {
    const Floats dy = _mm256_sub_ps(ToFloat(_mm256_add_epi32(All(j), offsets)), penRow);
    const Floats dy2 = _mm256_mul_ps(dy, dy);
    const Ints missed = _mm256_castps_si256(_mm256_cmp_ps(dy2, radiusSquare, _CMP_GT_OQ));
    // A missed row's root is of a negative number: its lanes are replaced.
    const Floats chord = _mm256_add_ps(_mm256_sqrt_ps(_mm256_sub_ps(radiusSquare, dy2)), All(1.0f));
    const Ints from = _mm256_max_epi32(
        All(0), _mm256_cvttps_epi32(_mm256_floor_ps(_mm256_sub_ps(penColumn, chord))));
    const Ints to = _mm256_min_epi32(
        All(width),
        _mm256_add_epi32(_mm256_cvttps_epi32(_mm256_ceil_ps(_mm256_add_ps(penColumn, chord))),
                         All(1)));
    _mm256_storeu_si256(reinterpret_cast<Ints*>(chordFrom + (j - firstRow)),
                        Select(missed, All(1), from));
    _mm256_storeu_si256(reinterpret_cast<Ints*>(chordTo + (j - firstRow)),
                        Select(missed, All(0), to));
  }
}

namespace {

// The first and last of the cells an eight or a sixteen at a time marks,
// kept as the first and last that marks any, told as columns at the end.
class CMarkedRun {
 public:
  void Add(int at, unsigned bits) {
    if (bits == 0) return;
    if (m_firstBits == 0) m_firstAt = at, m_firstBits = bits;
    m_lastAt = at, m_lastBits = bits;
  }
  bool Any() const { return m_firstBits != 0; }
  int First() const { return m_firstAt + (std::countr_zero(m_firstBits) >> 1); }
  int Last() const { return m_lastAt + ((31 - std::countl_zero(m_lastBits)) >> 1); }

 private:
  int m_firstAt = 0, m_lastAt = 0;
  unsigned m_firstBits = 0, m_lastBits = 0;
};

// The 16-bit lanes of an eight or a sixteen that differ from other's, two
// bits each.
unsigned Differing(__m128i eight, __m128i other) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, other)) ^ 0xFFFF);
}
unsigned Differing(Ints sixteen, Ints other) {
  return ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(sixteen, other)));
}

// The block's rows, finding the cells given a value or not, raising them
// or only finding. Its words are read once: stores to its spans could
// otherwise be the words themselves.
template <bool kFindsLit, bool kRaises>
bool RaiseBlock(const SRoundNibBlock& block) {
  SRoundNibRow nib = block.nib;
  const float penRow = block.penRow;
  const int left = block.left, rowFrom = block.rowFrom, rowTo = block.rowTo;
  const int columnFrom = block.columnFrom, columnTo = block.columnTo;
  const int *chordFrom = block.chordFrom, *chordTo = block.chordTo;
  uint16_t* const cells = block.cells;
  const std::ptrdiff_t rowCells = block.rowCells;
  int *litFirst = block.litFirst, *litLast = block.litLast;
  int *changedFirst = block.changedFirst, *changedLast = block.changedLast;
  const Floats penColumn = All(nib.penColumn), core = All(nib.core);
  const Ints full = All(nib.fullValue);
  const Ints offsets = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const Ints none = _mm256_setzero_si256();
  const int base = columnFrom - ((left + columnFrom) & 7);
  // Every row's cells lie as far from the pen's column: the squares are
  // worked out once, for the eights from base on, which lie in the tile.
  constexpr int kTile = CPaintCellMap::kTileSize;
  alignas(32) float columnSquares[kTile];
  for (int i = base; i < columnTo; i += 8) {
    const Floats dx = _mm256_sub_ps(ToFloat(_mm256_add_epi32(All(i), offsets)), penColumn);
    _mm256_store_ps(columnSquares + (i - base), _mm256_mul_ps(dx, dx));
  }
  Ints given = none;
  for (int j = rowFrom; j < rowTo; ++j) {
    const int r = j - rowFrom;
    const int from = std::max(chordFrom[r], columnFrom);
    const int to = std::min(chordTo[r], columnTo);
    if (from >= to) continue;
    const float dy = static_cast<float>(j) - penRow;
    nib.rowSquare = dy * dy;
    const Floats rowSquare = All(nib.rowSquare);
    const int start = from - ((left + from) & 7);
    uint16_t* at = kRaises ? cells + r * rowCells + (start - base) : nullptr;
    CMarkedRun lit, changed;
    // The values of the eight cells from column i on; those of the first
    // and last eights outside the row's stretch lay nothing.
    const auto eightValues = [&](int i) {
      const Floats d2 = _mm256_add_ps(_mm256_load_ps(columnSquares + (i - base)), rowSquare);
      const Floats inCore = _mm256_cmp_ps(d2, core, _CMP_LT_OQ);
      Ints v = _mm256_movemask_ps(inCore) == 0xFF ? full : EdgeValues(nib, d2, inCore);
      if (i < from || i + 8 > to) {
        const Ints column = _mm256_add_epi32(All(i), offsets);
        v = _mm256_and_si256(v, _mm256_and_si256(_mm256_cmpgt_epi32(column, All(from - 1)),
                                                 _mm256_cmpgt_epi32(All(to), column)));
      }
      return v;
    };
    int i = start;
    // Two eights at a time while the second still holds cells of the row:
    // one load, raise and store for both. The eights start where the
    // tile's do, so neither reaches past the tile's row.
    for (; i + 8 < to; i += 16) {
      const Ints low = eightValues(i), high = eightValues(i + 8);
      // The values lie within 0..65535: packing keeps them whole.
      const Ints sixteen = _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
      given = _mm256_or_si256(given, sixteen);
      if (kFindsLit) lit.Add(i, Differing(sixteen, none));
      if (!kRaises) continue;
      auto* sixteenCells = reinterpret_cast<Ints*>(at + (i - start));
      const Ints now = _mm256_loadu_si256(sixteenCells);
      const Ints raised = _mm256_max_epu16(now, sixteen);
      _mm256_storeu_si256(sixteenCells, raised);
      changed.Add(i, Differing(raised, now));
    }
    if (i < to) {
      const Ints v = eightValues(i);
      const __m128i eight =
          _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08));
      given = _mm256_or_si256(given, _mm256_zextsi128_si256(eight));
      if (kFindsLit) lit.Add(i, Differing(eight, _mm256_castsi256_si128(none)));
      if (kRaises) {
        auto* eightCells = reinterpret_cast<__m128i*>(at + (i - start));
        const __m128i now = _mm_loadu_si128(eightCells);
        const __m128i raised = _mm_max_epu16(now, eight);
        _mm_storeu_si128(eightCells, raised);
        changed.Add(i, Differing(raised, now));
      }
    }
    if (kFindsLit && lit.Any()) {
      litFirst[r] = std::min(litFirst[r], left + lit.First());
      litLast[r] = std::max(litLast[r], left + lit.Last());
    }
    if (changed.Any()) {
      changedFirst[r] = std::min(changedFirst[r], left + changed.First());
      changedLast[r] = std::max(changedLast[r], left + changed.Last());
    }
  }
  return _mm256_testz_si256(given, given) == 0;
}

}  // namespace

bool RaiseRoundNibBlockAvx2(const SRoundNibBlock& block) {
  if (!block.cells)
    return block.litFirst ? RaiseBlock<true, false>(block) : RaiseBlock<false, false>(block);
  return block.litFirst ? RaiseBlock<true, true>(block) : RaiseBlock<false, true>(block);
}

void FlatNibRowValuesAvx2(const SFlatNibRow& nib, int first, int end, uint16_t* values) {
  const Floats zero = _mm256_setzero_ps(), one = All(1.0f), half = All(0.5f);
  const Floats sign = All(-0.0f);
  const Floats penColumn = All(nib.penColumn), S = All(nib.sine), C = All(nib.cosine);
  const Floats rowSine = All(nib.rowSine), rowCosine = All(nib.rowCosine);
  const Floats across = All(nib.across), along = All(nib.half), cap = All(nib.cap);
  const Ints offsets = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // v < 0 ? 0 : (1 < v ? 1 : v), as the plain form clamps.
  const auto clampUnit = [&](Floats v) {
    v = Select(_mm256_cmp_ps(v, zero, _CMP_LT_OQ), zero, v);
    return Select(_mm256_cmp_ps(one, v, _CMP_LT_OQ), one, v);
  };
  for (int i = first; i < end; i += 8) {
    const Floats dx = _mm256_sub_ps(ToFloat(_mm256_add_epi32(All(i), offsets)), penColumn);
    Floats cu = clampUnit(
        _mm256_sub_ps(across, _mm256_andnot_ps(sign, _mm256_sub_ps(_mm256_mul_ps(C, dx), rowSine))));
    Floats cv = clampUnit(
        _mm256_sub_ps(along, _mm256_andnot_ps(sign, _mm256_add_ps(_mm256_mul_ps(S, dx), rowCosine))));
    if (!nib.softEdge) {
      cu = _mm256_and_ps(one, _mm256_cmp_ps(cu, half, _CMP_GE_OQ));
      cv = _mm256_and_ps(one, _mm256_cmp_ps(cv, half, _CMP_GE_OQ));
    }
    const Ints v = Round(_mm256_mul_ps(_mm256_mul_ps(cu, cap), cv));
    // The values lie within 0..65535: packing keeps them whole.
    const Ints packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + i), _mm256_castsi256_si128(packed));
  }
}

namespace {

using Doubles = __m256d;

// Which of four cells, at (dx, dy) with squared distance d2, lie well
// outside the oval's edge and which a cell and more inside it, told as
// OvalNibValue tells them: two lane masks of the four.
void OvalSides(const SOvalNib& n, __m128 dx, float dy, __m128 d2, Doubles* outside,
               Doubles* inside) {
  const Doubles x = _mm256_cvtps_pd(dx), y = _mm256_set1_pd(dy);
  const Doubles sine = _mm256_set1_pd(n.sine), cosine = _mm256_set1_pd(n.cosine);
  const Doubles along = _mm256_add_pd(_mm256_mul_pd(y, cosine), _mm256_mul_pd(x, sine));
  const Doubles across = _mm256_sub_pd(_mm256_mul_pd(y, sine), _mm256_mul_pd(x, cosine));
  const Doubles share =
      _mm256_add_pd(_mm256_div_pd(_mm256_mul_pd(along, along), _mm256_set1_pd(n.acrossSquare)),
                    _mm256_div_pd(_mm256_mul_pd(across, across), _mm256_set1_pd(n.alongSquare)));
  const Doubles d = _mm256_sqrt_pd(_mm256_cvtps_pd(d2));
  const Doubles e = _mm256_div_pd(d, _mm256_sqrt_pd(share));
  const Doubles slack =
      _mm256_add_pd(_mm256_set1_pd(0.05), _mm256_mul_pd(e, _mm256_set1_pd(n.slack)));
  const Doubles told = _mm256_cmp_pd(share, _mm256_setzero_pd(), _CMP_GT_OQ);
  *outside = _mm256_and_pd(told, _mm256_cmp_pd(_mm256_sub_pd(d, e), slack, _CMP_GT_OQ));
  *inside = _mm256_and_pd(
      told, _mm256_cmp_pd(_mm256_sub_pd(e, d), _mm256_add_pd(_mm256_set1_pd(1.0), slack),
                          _CMP_GT_OQ));
}

// The four lane masks of two halves as one eight-lane mask.
Floats Joined(Doubles low, Doubles high) {
  const __m128 a = _mm256_cvtpd_ps(low), b = _mm256_cvtpd_ps(high);
  // All-ones lanes convert to NaN, all-zero ones to 0.
  return _mm256_cmp_ps(_mm256_set_m128(b, a), _mm256_setzero_ps(), _CMP_UNORD_Q);
}

}  // namespace

void OvalNibRowValuesAvx2(const SOvalNib& nib, float penColumn, float dy, int first, int end,
                          uint16_t* values) {
  const Ints offsets = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const float dy2 = dy * dy;
  for (int i = first; i < end; i += 8) {
    const Floats dx = _mm256_sub_ps(ToFloat(_mm256_add_epi32(All(i), offsets)), All(penColumn));
    const Floats d2 = _mm256_add_ps(_mm256_mul_ps(dx, dx), All(dy2));
    const Floats beyond = _mm256_cmp_ps(d2, All(nib.h2), _CMP_GT_OQ);
    const Floats core = _mm256_cmp_ps(d2, All(nib.core), _CMP_LT_OQ);
    Doubles outLow, outHigh, inLow, inHigh;
    OvalSides(nib, _mm256_castps256_ps128(dx), dy, _mm256_castps256_ps128(d2), &outLow, &inLow);
    OvalSides(nib, _mm256_extractf128_ps(dx, 1), dy, _mm256_extractf128_ps(d2, 1), &outHigh,
              &inHigh);
    const Floats none = _mm256_andnot_ps(core, _mm256_or_ps(beyond, Joined(outLow, outHigh)));
    const Floats full = _mm256_andnot_ps(beyond, _mm256_or_ps(core, Joined(inLow, inHigh)));
    const Ints v = _mm256_and_si256(_mm256_castps_si256(full), All(nib.fullValue));
    const Ints packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + i), _mm256_castsi256_si128(packed));
    // The cells near the edge need the angle.
    int rim = ~_mm256_movemask_ps(_mm256_or_ps(none, full)) & 0xFF;
    alignas(32) float column[8];
    _mm256_store_ps(column, dx);
    for (; rim != 0; rim &= rim - 1) {
      const int k = std::countr_zero(static_cast<unsigned>(rim));
      values[i + k] = static_cast<uint16_t>(OvalNibValueByAngle(nib, column[k], dy));
    }
  }
}

void RaiseCellsAvx2(uint16_t* cells, const uint16_t* values, int count, int* first, int* last) {
  if (count < 16) return RaiseCells(cells, values, count, first, last);
  int low = INT_MAX, high = -1;
  // Raising takes the larger value: the last sixteen may overlap the
  // sixteen before them. Every sixteen is stored back, changed or not, so
  // that no branch waits on the comparison.
  const auto raise = [&](int k) {
    auto* at = reinterpret_cast<Ints*>(cells + k);
    const Ints now = _mm256_loadu_si256(at);
    const Ints raised =
        _mm256_max_epu16(now, _mm256_loadu_si256(reinterpret_cast<const Ints*>(values + k)));
    _mm256_storeu_si256(at, raised);
    const unsigned bits = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(raised, now)));
    if (bits == 0) return;
    low = std::min(low, k + (std::countr_zero(bits) >> 1));
    high = std::max(high, k + ((31 - std::countl_zero(bits)) >> 1));
  };
  for (int k = 0; k + 16 <= count; k += 16) raise(k);
  if (count % 16 != 0) raise(count - 16);
  if (high < 0) return;
  *first = std::min(*first, low);
  *last = std::max(*last, high);
}
