#pragma once
// The watercolour's eight-lane steps that its deposit, its pickup and its
// mask rows' steps across share: include only in files compiled with AVX2,
// after LanesAvx2.h. The steps are local to each such file, as
// LanesAvx2.h's are.
#include <cstddef>
#include <cstring>

#include "tools/WaterColourDepositLanes.h"
#include "tools/base/LanesAvx2.h"

namespace {

// a moved toward b by f / 256, rounded: LerpByWeight and GrainStep lane by
// lane, for steps whose product stays within 31 bits.
[[gnu::always_inline]] inline Ints StepToward(Ints a, Ints b, Ints f) {
  const Ints difference = _mm256_sub_epi32(b, a);
  const Ints step = _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(_mm256_abs_epi32(difference), f), All(127)), 8);
  return _mm256_add_epi32(a, _mm256_sign_epi32(step, difference));
}

[[gnu::always_inline]] inline Ints Load(const int32_t* values, Ints valid) {
  return _mm256_maskload_epi32(values, valid);
}

// The values at base + index * kStride bytes where valid, 0 elsewhere, as
// a masked gather gives them, by eight plain loads: gathers are slow on
// some processors. A lane not valid reads the value at base, which every
// caller's row holds.
template <typename TValue, int kStride = sizeof(TValue)>
[[gnu::always_inline]] inline Ints LoadLanes(const void* base, Ints index, Ints valid) {
  static_assert(sizeof(TValue) <= sizeof(int32_t));
  alignas(32) int32_t at[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_and_si256(index, valid));
  const auto* bytes = static_cast<const char*>(base);
  const auto value = [&](int lane) {
    TValue read;
    std::memcpy(&read, bytes + std::ptrdiff_t{at[lane]} * kStride, sizeof read);
    return static_cast<int32_t>(read);
  };
  return _mm256_and_si256(valid, _mm256_setr_epi32(value(0), value(1), value(2), value(3), value(4),
                                                   value(5), value(6), value(7)));
}

// Whether all eight lanes are valid and their indexes run one after
// another from the first's.
[[gnu::always_inline]] inline bool RunsOn(Ints index, Ints valid) {
  const Ints run =
      _mm256_add_epi32(All(_mm256_cvtsi256_si32(index)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const Ints follows = _mm256_and_si256(valid, _mm256_cmpeq_epi32(index, run));
  return _mm256_movemask_ps(_mm256_castsi256_ps(follows)) == 0xFF;
}

// Where every lane asked has an index from the first lane's to 7 past it,
// and those eight lie within a row of length values: their offsets from
// the first lane's index. The eight values are then one load, put in their
// lanes by a permute, for a scaled box's columns step on by about half a
// value a lane.
[[gnu::always_inline]] inline bool NearFirst(Ints index, Ints asked, int length, Ints* offsets) {
  const int first = _mm256_cvtsi256_si32(index);
  if (first < 0 || first > length - 8) return false;
  *offsets = _mm256_sub_epi32(index, All(first));
  // An offset outside 0 .. 7, negative ones too, has a bit above the three.
  return _mm256_testz_si256(_mm256_andnot_si256(All(7), *offsets), asked);
}

// The first and the second words of eight pairs of words from `from`, each
// in the order they come; where valid holds fewer than eight lanes only
// the pairs of its lanes are read, the others 0.
[[gnu::always_inline]] inline void SplitPairs(const void* from, Ints valid, bool full, Ints* firsts,
                                              Ints* seconds) {
  const Ints order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  const auto* words = static_cast<const __m256i*>(from);
  Ints low, high;
  if (full) {
    low = _mm256_loadu_si256(words);
    high = _mm256_loadu_si256(words + 1);
  } else {
    const auto* pairs = static_cast<const long long*>(from);
    low = _mm256_maskload_epi64(pairs, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(valid)));
    high =
        _mm256_maskload_epi64(pairs + 4, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(valid, 1)));
  }
  low = _mm256_permutevar8x32_epi32(low, order);
  high = _mm256_permutevar8x32_epi32(high, order);
  *firsts = _mm256_permute2x128_si256(low, high, 0x20);
  *seconds = _mm256_permute2x128_si256(low, high, 0x31);
}

// LoadLanes of the first (kWord 0) or second words of pairs of words, as
// paint cells are laid, from a row of length pairs: two loads and a
// permute where the lanes asked lie near one another.
template <int kWord>
[[gnu::always_inline]] inline Ints LoadPairWordsNear(const void* row, int length, Ints index,
                                                     Ints asked) {
  static_assert(kWord == 0 || kWord == 1);
  const auto* words = static_cast<const int32_t*>(row);
  Ints offsets;
  if (NearFirst(index, asked, length, &offsets)) {
    Ints firsts, seconds;
    SplitPairs(words + 2 * _mm256_cvtsi256_si32(index), asked, true, &firsts, &seconds);
    return _mm256_and_si256(asked,
                            _mm256_permutevar8x32_epi32(kWord == 0 ? firsts : seconds, offsets));
  }
  return LoadLanes<int32_t, 8>(words + kWord, index, asked);
}

// The 16-bit values at the offsets from start and one past them, 0 where
// not valid: two loads of eight values.
[[gnu::always_inline]] inline void ReadNearPairs(const uint16_t* start, Ints offsets, Ints valid,
                                                 Ints* at, Ints* next) {
  const auto eight = [&](const uint16_t* from) {
    const Ints values =
        _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    return _mm256_and_si256(valid, _mm256_permutevar8x32_epi32(values, offsets));
  };
  *at = eight(start);
  *next = eight(start + 1);
}

// The 16-bit values at index and index + 1 (0 past the row's side): a
// four-byte read at index where the pair lies in the row, else one from
// the value before, so that no read leaves the row. side is at least 2.
[[gnu::always_inline]] inline void ReadPairs(const uint16_t* row, Ints index, int side, Ints valid,
                                             Ints* at, Ints* next) {
  // Eight pairs near one another, each inside the row.
  Ints offsets;
  if (NearFirst(index, valid, side - 1, &offsets)) {
    ReadNearPairs(row + _mm256_cvtsi256_si32(index), offsets, valid, at, next);
    return;
  }
  const Ints inRow = _mm256_cmpgt_epi32(All(side - 1), index);
  const Ints from = Select(inRow, index, _mm256_sub_epi32(index, All(1)));
  const Ints words = LoadLanes<int32_t, 2>(row, from, valid);
  const Ints high = _mm256_srli_epi32(words, 16);
  *at = Select(inRow, _mm256_and_si256(words, All(0xFFFF)), high);
  *next = _mm256_and_si256(inRow, high);
}

// Eight of a mask row's steps across from column c, 0 where not valid.
[[gnu::always_inline]] inline Ints AcrossSteps(const uint16_t* across, int c, Ints valid) {
  const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(across + c));
  return _mm256_and_si256(valid, _mm256_cvtepu16_epi32(eight));
}

// WetMaskCoverage of the columns c to c + 7 where valid; the mask's side
// is at least 2.
[[gnu::always_inline]] inline Ints WetMaskCoverage8(const SWetCoverRow& row,
                                                    const SWetDepositColumns& columns, int c,
                                                    Ints valid) {
  Ints mask;
  if (row.scaled) {
    // Below the mask the lower row's steps are 0, as its values are.
    const Ints below =
        row.acrossBelow ? AcrossSteps(row.acrossBelow, c, valid) : _mm256_setzero_si256();
    mask = StepToward(AcrossSteps(row.acrossTop, c, valid), below, All(row.maskWeight));
  } else {
    Ints unused;
    ReadPairs(row.maskTop, Load(columns.maskIndex + c, valid), row.maskSide, valid, &mask, &unused);
  }
  // Unsigned: the product may reach the top bit.
  return _mm256_srli_epi32(_mm256_mullo_epi32(mask, All(static_cast<int>(row.scale))), 16);
}

}  // namespace
