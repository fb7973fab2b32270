// The drag pass's runs of cells in AVX2 lanes (this file alone is built for
// them; the pass asks the processor first).
#include <immintrin.h>

#include <algorithm>

#include "paint/blend/PaintCellLerpLanesAvx2.h"
#include "tools/SmudgeDragRows.h"
#include "tools/SmudgeKeptLanesAvx2.h"
#include "tools/SmudgeLaneMasksAvx2.h"

namespace smudge {

namespace {

using paint_cell_lerp::lanes8::SEightCells;
namespace lanes8 = paint_cell_lerp::lanes8;
using lanes8::CellBits;
using lanes8::LoadRun;

// The largest amount whose weights of 256ths round to 0: (1 + x) - 1 is at
// most x there too.
constexpr float kLeastMove = 1.0f / 512.0f;

// The carry cells after their pick-up: a copy of the cell behind where
// nothing was carried, as they were where they carry its very paint, else
// moved toward it by the lane move given.
template <class Move>
__attribute__((always_inline)) inline SEightCells PickedUp(const SEightCells& c,
                                                           const SEightCells& s, __m256i empty,
                                                           __m256i same, __m256 x, Move&& move) {
  return lanes8::Select(empty, s, lanes8::Select(same, c, move(c, s, x)));
}

// The lane moves as objects, so that the round's stores, handed one, call
// it directly and make it inline at any optimisation.
constexpr auto MoveAny =
    [](const SEightCells& c, const SEightCells& s, __m256 x) __attribute__((always_inline)) {
  return lanes8::PlainLerpEight(c, s, x);
};
constexpr auto MoveOpaque =
    [](const SEightCells& c, const SEightCells& s, __m256 x) __attribute__((always_inline)) {
  return lanes8::PlainLerpEightOpaque(c, s, x);
};
constexpr auto MoveWithin =
    [](const SEightCells& c, const SEightCells& s, __m256 x) __attribute__((always_inline)) {
  return lanes8::PlainLerpEightWithin(c, s, x);
};
constexpr auto MoveOpaqueWithin =
    [](const SEightCells& c, const SEightCells& s, __m256 x) __attribute__((always_inline)) {
  return lanes8::PlainLerpEightOpaqueWithin(c, s, x);
};

// The lanes whose amounts are no more than kLeastMove.
inline __m256i AtRim(__m256 x) {
  return _mm256_castps_si256(_mm256_cmp_ps(x, _mm256_set1_ps(kLeastMove), _CMP_LE_OQ));
}

// The lanes that a move at the rim (AtRim) leaves as they are: the second
// words' weights round to 0, the alpha moves by less than half a level,
// and where the cell holds paint and the paint it moves toward has at most
// twice its alpha the colour's share weighs at most one 256th, too little
// to step a channel. A bare cell is left out: it takes the other's colour.
inline __m256i StillAtRim(const SEightCells& cell, const SEightCells& toward) {
  const __m256i ac8 = _mm256_srli_epi32(cell.colours, 24);
  const __m256i as8 = _mm256_srli_epi32(toward.colours, 24);
  const __m256i holdsPaint = _mm256_cmpgt_epi32(ac8, _mm256_setzero_si256());
  const __m256i atMostTwice =
      _mm256_cmpgt_epi32(_mm256_add_epi32(_mm256_slli_epi32(ac8, 1), _mm256_set1_epi32(1)), as8);
  return _mm256_and_si256(holdsPaint, atMostTwice);
}

}  // namespace

void DragPickUpRunAvx2(CPaintCell* carried, const CPaintCell* behind, int count, float amount) {
  const __m256 x = lanes8::Clamped(_mm256_set1_ps(amount));
  // An amount strictly between 0 and 1 neither keeps the carry nor copies
  // the cells behind: the ends' steps are not needed.
  const bool within = amount > 0.0f && amount < 1.0f;
  const SEightCells bare{_mm256_setzero_si256(), _mm256_setzero_si256()};
  const __m256i all = _mm256_set1_epi32(-1);
  int i = 0;
  // Sixteen cells a round, so that the two runs' divisions overlap.
  for (; i + 16 <= count; i += 16) {
    const SEightCells c0 = lanes8::LoadEight(carried + i), c1 = lanes8::LoadEight(carried + i + 8);
    const SEightCells s0 = behind ? lanes8::LoadEight(behind + i) : bare;
    const SEightCells s1 = behind ? lanes8::LoadEight(behind + i + 8) : bare;
    const __m256i empty0 = lanes8::SameAs(c0, kEmptyCarry),
                  empty1 = lanes8::SameAs(c1, kEmptyCarry);
    const __m256i same0 = lanes8::Same(c0, s0), same1 = lanes8::Same(c1, s1);
    if (_mm256_testc_si256(_mm256_and_si256(_mm256_andnot_si256(empty0, same0),
                                            _mm256_andnot_si256(empty1, same1)),
                           all))
      continue;
    const auto store = [&](auto&& move) {
      lanes8::StoreFirst(carried + i, PickedUp(c0, s0, empty0, same0, x, move), 8);
      lanes8::StoreFirst(carried + i + 8, PickedUp(c1, s1, empty1, same1, x, move), 8);
    };
    // Where paint fills the round, no carry cell is empty, and between the
    // ends a cell moved toward its very paint stays as it is: the move
    // alone gives the carry.
    const auto storeMoved = [&](auto&& move) {
      lanes8::StoreFirst(carried + i, move(c0, s0, x), 8);
      lanes8::StoreFirst(carried + i + 8, move(c1, s1, x), 8);
    };
    // Opaque paint throughout the round needs no division, and paint
    // throughout no steps for bare cells.
    const bool opaque = lanes8::AllOpaque(c0, s0) && lanes8::AllOpaque(c1, s1);
    if (within && opaque) {
      storeMoved(MoveOpaqueWithin);
    } else if (opaque) {
      store(MoveOpaque);
    } else if (within && lanes8::AllHoldPaint(c0, s0) && lanes8::AllHoldPaint(c1, s1)) {
      storeMoved(MoveWithin);
    } else {
      store(MoveAny);
    }
  }
  const __m256i laneCells = lanes8::LaneCells();
  for (; i < count; i += 8) {
    const int n = std::min(8, count - i);
    const SEightCells c = LoadRun(carried + i, n);
    const SEightCells s = behind ? LoadRun(behind + i, n) : bare;
    const __m256i empty = lanes8::SameAs(c, kEmptyCarry);
    const __m256i same = lanes8::Same(c, s);
    // A run over paint the tile already carries changes nothing.
    if (_mm256_testc_si256(_mm256_andnot_si256(empty, same), all)) continue;
    // The lanes of the run's cells, whose paint alone picks the move.
    const __m256i inRun = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), laneCells);
    const bool opaque = OpaqueIn(inRun, c, s);
    if (within && opaque) {
      lanes8::StoreFirst(carried + i, MoveOpaqueWithin(c, s, x), n);
    } else if (opaque) {
      lanes8::StoreFirst(carried + i, PickedUp(c, s, empty, same, x, MoveOpaque), n);
    } else if (within && HoldPaintIn(inRun, c, s)) {
      lanes8::StoreFirst(carried + i, MoveWithin(c, s, x), n);
    } else {
      lanes8::StoreFirst(carried + i, PickedUp(c, s, empty, same, x, MoveAny), n);
    }
  }
}

SChangedRun DragLayDownRunAvx2(CPaintCell* cells, const CPaintCell* carried, const float* falloffs,
                               int count, float strength, const SKeptAlpha& kept) {
  SChangedRun run;
  const __m256 s = _mm256_set1_ps(strength);
  const __m256i order = lanes8::LaneCells();
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int i = 0; i < count; i += 8) {
    const int n = std::min(8, count - i);
    // Lanes past the run weigh nothing.
    const __m256i inRun = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), lanes);
    const __m256 falloff = _mm256_permutevar8x32_ps(_mm256_maskload_ps(falloffs + i, inRun), order);
    const __m256 w = _mm256_min_ps(_mm256_mul_ps(falloff, s), _mm256_set1_ps(1.0f));
    // Outside the disc (NaN) nothing changes, whatever the minimum made of it.
    const __m256i weighs =
        _mm256_castps_si256(_mm256_and_ps(_mm256_cmp_ps(falloff, falloff, _CMP_ORD_Q),
                                          _mm256_cmp_ps(w, _mm256_setzero_ps(), _CMP_GT_OQ)));
    if (_mm256_testz_si256(weighs, weighs)) continue;
    const SEightCells from = LoadRun(carried + i, n);
    const SEightCells c = LoadRun(cells + i, n);
    const __m256i still = _mm256_or_si256(lanes8::SameAs(from, kEmptyCarry), lanes8::Same(c, from));
    const __m256i change = _mm256_andnot_si256(still, weighs);
    if (_mm256_testz_si256(change, change)) continue;
    const unsigned changed = CellBits(change);
    if (run.first < 0) run.first = i + __builtin_ctz(changed);
    run.last = i + 31 - __builtin_clz(changed);
    // At the rim of a large nib the weights are too small to change paint.
    if (_mm256_testc_si256(AtRim(w), change) && _mm256_testc_si256(StillAtRim(c, from), change))
      continue;
    // The changed cells' weights lie above 0; below 1 too, as under any
    // nib but a small one, the ends' steps are not needed.
    const __m256i below1 = _mm256_castps_si256(_mm256_cmp_ps(w, _mm256_set1_ps(1.0f), _CMP_LT_OQ));
    const bool within = _mm256_testc_si256(below1, change) != 0;
    // Opaque paint stays opaque, so a kept transparency has nothing to put
    // back.
    if (OpaqueIn(change, c, from)) {
      const SEightCells moved =
          within ? MoveOpaqueWithin(c, from, w) : MoveOpaque(c, from, lanes8::Clamped(w));
      lanes8::StoreFirst(cells + i, lanes8::Select(change, moved, c), n);
      continue;
    }
    const SEightCells moved = within && HoldPaintIn(change, c, from)
                                  ? MoveWithin(c, from, w)
                                  : MoveAny(c, from, lanes8::Clamped(w));
    lanes8::StoreFirst(cells + i, lanes8::Select(change, moved, c), n);
    KeepAlphaOfChanged(kept, cells + i, changed, c.colours);
  }
  return run;
}

}  // namespace smudge
