#pragma once
// Eight cells of a run and their values in AVX2 lanes: the run's tables
// read eight at a time, and its paint cells read and written a word of
// each in a register, the colours and the depth, flags and metallic.
// Include only in files compiled with AVX2 enabled; the steps are local to
// each such file, as those of LanesAvx2.h.
#include <immintrin.h>

#include <cstdint>

#include "paint/cells/PaintCell.h"
#include "tools/base/DabRun.h"
#include "tools/base/LanesAvx2.h"

namespace {

inline constexpr int kRunLanes = 8;

// Lanes 0..lanes - 1 all ones.
[[maybe_unused]] Ints Valid(int lanes) {
  return _mm256_cmpgt_epi32(All(lanes), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Eight of a run's values from `from` on, 0 in the lanes past the run's
// end: a whole eight is a plain load (each of the run's tables holds eight
// from any start the lanes take), the last few are masked.
[[gnu::always_inline]] inline Floats RunFloats(const float* values, int lanes, Ints valid) {
  return lanes == kRunLanes ? _mm256_loadu_ps(values) : _mm256_maskload_ps(values, valid);
}
[[gnu::always_inline]] inline Ints RunInts(const int* values, int lanes, Ints valid) {
  return lanes == kRunLanes ? _mm256_loadu_si256(reinterpret_cast<const Ints*>(values))
                            : _mm256_maskload_epi32(values, valid);
}
static_assert(SDabRun::kCapacity % kRunLanes == 0);

// The along (u) and across (v) of the run's cells from on; 0 in the lanes
// past the run's end.
[[gnu::always_inline]] inline void AlongAcross(const SDabRun& run, int from, int lanes, Ints valid,
                                               Floats* along, Floats* across) {
  const Ints low = _mm256_permutevar8x32_epi32(valid, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
  const Ints high = _mm256_permutevar8x32_epi32(valid, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7));
  const Floats a = RunFloats(run.alongAcross[from], lanes, low);
  const Floats b = RunFloats(run.alongAcross[from] + 8, lanes, high);
  auto order = [](Floats v) {
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), _MM_SHUFFLE(3, 1, 2, 0)));
  };
  *along = order(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
  *across = order(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

// The run's cells from..from + lanes - 1 lie one after another in memory.
[[maybe_unused]] bool Consecutive(CPaintCell* const* cells, int lanes) {
  const Ints first = _mm256_set1_epi64x(reinterpret_cast<intptr_t>(cells[0]));
  const Ints low = _mm256_add_epi64(first, _mm256_setr_epi64x(0, 8, 16, 24));
  const Ints high = _mm256_add_epi64(first, _mm256_setr_epi64x(32, 40, 48, 56));
  auto same = [](Ints expected, CPaintCell* const* at) {
    return _mm256_movemask_pd(_mm256_castsi256_pd(
        _mm256_cmpeq_epi64(expected, _mm256_loadu_si256(reinterpret_cast<const Ints*>(at)))));
  };
  // The pointers past the run's end are left out, whatever they hold.
  const int mask = (1 << lanes) - 1;
  return ((same(low, cells) | (same(high, cells + 4) << 4)) & mask) == mask;
}

// The words of consecutive cells' first four and last four, those of the
// lanes only: a row's last few cells are read with masks, as words gathered
// one by one and read whole would wait on their stores.
struct SCellMasks {
  Ints low, high;
};
[[maybe_unused]] SCellMasks CellMasks(int lanes) {
  const Ints word = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
  return {_mm256_cmpgt_epi32(All(lanes), word),
          _mm256_cmpgt_epi32(All(lanes), _mm256_add_epi32(word, All(4)))};
}

// The two words of the cells, colour and (depth, flags, metallic); 0 past
// the run's end.
[[gnu::always_inline]] inline void LoadCells(CPaintCell* const* cells, int lanes, Ints* colour,
                                             Ints* second) {
  static_assert(sizeof(CPaintCell) == 8);
  if (Consecutive(cells, lanes)) {
    const SCellMasks masks = CellMasks(lanes);
    const auto* words = reinterpret_cast<const float*>(cells[0]);
    const Floats a = _mm256_maskload_ps(words, masks.low);
    const Floats b = _mm256_maskload_ps(words + 8, masks.high);
    auto order = [](Floats v) {
      return _mm256_castpd_si256(
          _mm256_permute4x64_pd(_mm256_castps_pd(v), _MM_SHUFFLE(3, 1, 2, 0)));
    };
    *colour = order(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    *second = order(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    return;
  }
  // A run's cells go on from row to row, so most eight lie in two places:
  // each cell is read whole and the words put together in registers, as
  // words stored one by one and read whole would wait on their stores.
  static constexpr uint64_t kNoCell = 0;
  auto cell = [&](int k) {
    const void* at = k < lanes ? static_cast<const void*>(cells[k]) : &kNoCell;
    return _mm_loadl_epi64(static_cast<const __m128i*>(at));
  };
  // Words [colour, second] of cells k and k + 1, of k + 4 and k + 5 above.
  auto pairs = [&](int k) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(cell(k), cell(k + 1))),
                                   _mm_unpacklo_epi64(cell(k + 4), cell(k + 5)), 1);
  };
  const Floats a = _mm256_castsi256_ps(pairs(0)), b = _mm256_castsi256_ps(pairs(2));
  *colour = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
  *second = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

[[gnu::always_inline]] inline void StoreCells(CPaintCell* const* cells, int lanes, Ints colour,
                                              Ints second) {
  if (Consecutive(cells, lanes)) {
    // The cells' bytes in order, stored with plain stores that overlap where
    // fewer than eight are written: masked stores take many times as long.
    const Ints low = _mm256_unpacklo_epi32(colour, second);
    const Ints high = _mm256_unpackhi_epi32(colour, second);
    alignas(32) Ints bytes[2] = {_mm256_permute2x128_si256(low, high, 0x20),
                                 _mm256_permute2x128_si256(low, high, 0x31)};
    auto* to = reinterpret_cast<char*>(cells[0]);
    const auto* from = reinterpret_cast<const char*>(bytes);
    auto wide = [&](int at) {
      _mm256_storeu_si256(reinterpret_cast<Ints*>(to + at),
                          _mm256_loadu_si256(reinterpret_cast<const Ints*>(from + at)));
    };
    auto half = [&](int at) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
    };
    constexpr int kCell = sizeof(CPaintCell);
    if (lanes >= 4) {
      wide(0);
      wide((lanes - 4) * kCell);
    } else if (lanes >= 2) {
      half(0);
      half((lanes - 2) * kCell);
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm256_castsi256_si128(bytes[0]));
    }
    return;
  }
  // Each cell written whole from the registers; the lanes past the run's
  // end write to a cell of no one's.
  uint64_t nowhere;
  auto to = [&](int k) {
    return static_cast<void*>(k < lanes ? static_cast<void*>(cells[k]) : &nowhere);
  };
  const Ints low = _mm256_unpacklo_epi32(colour, second);
  const Ints high = _mm256_unpackhi_epi32(colour, second);
  auto store = [&](int k, Ints words) {
    const __m128i first = _mm256_castsi256_si128(words), upper = _mm256_extracti128_si256(words, 1);
    _mm_storel_epi64(static_cast<__m128i*>(to(k)), first);
    _mm_storeh_pd(static_cast<double*>(to(k + 1)), _mm_castsi128_pd(first));
    _mm_storel_epi64(static_cast<__m128i*>(to(k + 4)), upper);
    _mm_storeh_pd(static_cast<double*>(to(k + 5)), _mm_castsi128_pd(upper));
  };
  store(0, low);
  store(2, high);
}

}  // namespace
