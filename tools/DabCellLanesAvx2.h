#pragma once
// The eight-lane steps of the dabs that lay the oil brush's eight-cell nib
// reads (the paint roller's and the palette knife blade's cells). Include
// only in files compiled with AVX2 enabled; the steps are local to each
// such file, as those of LanesAvx2.h.
#include <immintrin.h>

#include <cstdint>

#include "tools/OilPaintDabLanes.h"
#include "tools/base/LanesAvx2.h"
#include "tools/base/RunLanesAvx2.h"

namespace {

// The lanes whose value the conversion would not round as RoundCellValue
// does (beyond 2^31 either way, or NaN), all ones.
[[maybe_unused]] Floats Unroundable(Floats v) {
  return _mm256_cmp_ps(_mm256_andnot_ps(All(-0.0f), v), All(2147483648.0f), _CMP_NLT_UQ);
}

// GrainStep lane by lane for f within 0..256: a moved toward b by f / 256,
// rounded.
[[maybe_unused]] Ints GrainStepLanes(Ints a, Ints b, Ints f) {
  const Ints difference = _mm256_sub_epi32(b, a);
  const Ints step = _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(_mm256_abs_epi32(difference), f), All(127)), 8);
  return _mm256_add_epi32(a, _mm256_sign_epi32(step, difference));
}

[[maybe_unused]] Ints Min(Ints a, Ints b) { return _mm256_min_epi32(a, b); }
[[maybe_unused]] Ints Max(Ints a, Ints b) { return _mm256_max_epi32(a, b); }
[[maybe_unused]] Ints IsZero(Ints v) { return _mm256_cmpeq_epi32(v, _mm256_setzero_si256()); }
// A strength product rounded, its top byte taken and held to 0..255.
[[maybe_unused]] Ints TopByte(Floats product) {
  return Clamp(_mm256_srai_epi32(Round(product), 8), 0, 255);
}

// The nib's lanes of the run's cells; those past the run's end are not
// read, as the caller may leave them unset.
template <class Word>
Ints NibLanes(const Word* values, Ints valid) {
  return _mm256_maskload_epi32(reinterpret_cast<const int*>(values), valid);
}
[[maybe_unused]] void Store(int32_t* values, Ints v) {
  _mm256_store_si256(reinterpret_cast<Ints*>(values), v);
}

// The words of eight cells as a dab leaves them, before its deposits.
struct SDabCellWords {
  Ints colour, depth, wetShine, metallic;
};

// Lays the deposits of alpha s (0: none) and stores the cells: opaque
// paint, or paint onto a cell without paint, replaces the cell's colour,
// shine (its wet flag kept) and metallic. Each deposit left to mix has bit
// k of *mixes set and its alpha in strength[k].
[[gnu::always_inline]] inline void DepositAndStore(const SOilNib& nib, Ints s, Ints valid,
                                                   SDabCellWords cells, const SDabRun& run,
                                                   int from, int lanes,
                                                   int32_t strength[kOilLanes], int* mixes) {
  const Ints deposits = _mm256_andnot_si256(IsZero(s), valid);
  const Ints replaces = _mm256_and_si256(
      deposits, _mm256_or_si256(_mm256_cmpeq_epi32(s, All(255)),
                                IsZero(_mm256_srli_epi32(cells.colour, 24))));
  const Ints colour = Select(
      replaces,
      _mm256_or_si256(_mm256_slli_epi32(s, 24),
                      _mm256_and_si256(NibLanes(nib.colour, valid), All(0xFFFFFF))),
      cells.colour);
  const Ints wetShine = Select(replaces,
                               _mm256_or_si256(_mm256_and_si256(NibLanes(nib.shine, valid), All(0xFE)),
                                               _mm256_and_si256(cells.wetShine, All(1))),
                               cells.wetShine);
  const Ints metallic =
      Select(replaces, _mm256_and_si256(NibLanes(nib.metallic, valid), All(0xFF)), cells.metallic);
  *mixes = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(replaces, deposits)));
  Store(strength, s);
  const Ints second = _mm256_or_si256(_mm256_or_si256(cells.depth, _mm256_slli_epi32(wetShine, 16)),
                                      _mm256_slli_epi32(metallic, 24));
  StoreCells(run.cells + from, lanes, colour, second);
}

}  // namespace
