// Compiled with AVX2 enabled and without contraction (see CMakeLists.txt):
// only called where the processor has it. Eight samples at a time, as the
// SSE4.2 form takes four: the range only ever widens, so a run of samples
// that all lie within it (or outside the dab) leaves it as it is whatever
// order the reference would take them in; the samples far enough outside
// it to move it are taken one by one. The distances are worked out only
// for a run with such a sample.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "tools/base/GrainRowScan.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

using Ints = __m256i;

constexpr int kLanes = 8;

// The falloff indexes of the eight columns from column on, each float step
// as the reference takes it.
Ints IndexesAt(const SGrainRowScan& row, int column) {
  const __m256 columns = _mm256_cvtepi32_ps(
      _mm256_add_epi32(_mm256_set1_epi32(column), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
  const __m256 dx =
      _mm256_mul_ps(_mm256_sub_ps(columns, _mm256_set1_ps(row.centreX)), _mm256_set1_ps(row.scale));
  // Rounded to nearest, halves to even, as the cell rounding does.
  return _mm256_cvtps_epi32(_mm256_add_ps(_mm256_set1_ps(row.dy2), _mm256_mul_ps(dx, dx)));
}

Ints InsideOf(Ints index, int end) {
  return _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(end), index),
                          _mm256_cmpgt_epi32(index, _mm256_set1_epi32(-1)));
}

// The scaled grain of the eight samples from i on; of a row's last few,
// only those it has (the lanes beyond hold anything).
Ints SamplesAt(const SGrainRowScan& row, int i, int lanes) {
  const Ints iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  if (!row.bytes) {
    const int* at = row.values + i;
    if (lanes == kLanes) return _mm256_loadu_si256(reinterpret_cast<const Ints*>(at));
    return _mm256_maskload_epi32(at, _mm256_cmpgt_epi32(_mm256_set1_epi32(lanes), iota));
  }
  Ints bytes;
  if (lanes == kLanes) {
    bytes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.bytes + i)));
  } else if (row.count >= kLanes) {
    // The row's last eight, moved down to the lanes of its last few.
    const Ints last = _mm256_cvtepu8_epi32(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.bytes + row.count - kLanes)));
    bytes = _mm256_permutevar8x32_epi32(last,
                                        _mm256_add_epi32(iota, _mm256_set1_epi32(kLanes - lanes)));
  } else {
    uint64_t few = 0;
    std::memcpy(&few, row.bytes + i, static_cast<size_t>(lanes));
    bytes = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(few)));
  }
  const Ints scaled = _mm256_mullo_epi32(_mm256_sub_epi32(bytes, _mm256_set1_epi32(row.bias)),
                                         _mm256_set1_epi32(row.strength));
  return _mm256_sra_epi32(scaled, _mm_cvtsi32_si128(row.shift));
}

int LanesOf(Ints mask) { return _mm256_movemask_ps(_mm256_castsi256_ps(mask)); }

}  // namespace

void ScanGrainRowAvx2(const SGrainRowScan& given, SGrainRange* kept) {
  // Worked on in registers: the row's fields and the range are copied, as
  // the lanes' stores below could otherwise alias them.
  const SGrainRowScan row = given;
  SGrainRange range = *kept;
  const Ints iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // A sample moves an end only when its gap to it times its weight reaches
  // 129 (the step rounds to at least 1): with no weight above the row's
  // limit, only gaps of reach or more can.
  const int reach = LeastFactorToStep(row.weightLimit);
  for (int i = 0; i < row.count; i += kLanes) {
    const int lanes = row.count - i < kLanes ? row.count - i : kLanes;
    const int column = row.firstColumn + i;
    const Ints g = SamplesAt(row, i, lanes);
    // A sample beyond the high end never moves the low one, nor one beyond
    // the low end the high one: the two ends are walked apart, each over
    // its own lanes, so that neither waits on the other's steps. While the
    // range is unset every sample inside the dab counts. A row's last few
    // samples leave the lanes beyond out.
    int above = LanesOf(_mm256_cmpgt_epi32(_mm256_set1_epi32(lanes), iota)), below = above;
    if (range.high != 0) {
      const Ints high = _mm256_set1_epi32(range.high + reach - 1);
      const Ints low = _mm256_set1_epi32(range.low - reach + 1);
      above &= LanesOf(_mm256_cmpgt_epi32(g, high));
      below &= LanesOf(_mm256_cmpgt_epi32(low, g));
    }
    if ((above | below) == 0) continue;
    // The distances only of a run with a sample that could move the range.
    const Ints index = IndexesAt(row, column);
    const int inside = LanesOf(InsideOf(index, row.indexEnd));
    above &= inside;
    below &= inside;
    if ((above | below) == 0) continue;
    // The lanes' samples and falloff indexes, for the ones taken one by one.
    alignas(32) int samples[kLanes];
    alignas(32) int indices[kLanes];
    _mm256_store_si256(reinterpret_cast<Ints*>(samples), g);
    _mm256_store_si256(reinterpret_cast<Ints*>(indices), index);
    for (; range.high == 0 && above != 0; above &= above - 1, below = above) {
      range.low = range.high = samples[__builtin_ctz(static_cast<unsigned>(above))];
    }
    for (int m = above; m != 0; m &= m - 1) {
      const int lane = __builtin_ctz(static_cast<unsigned>(m));
      range.high = RaiseGrainHigh(range.high, samples[lane], StrokeFalloffWeights[indices[lane]]);
    }
    for (int m = below; m != 0; m &= m - 1) {
      const int lane = __builtin_ctz(static_cast<unsigned>(m));
      range.low = LowerGrainLow(range.low, samples[lane], StrokeFalloffWeights[indices[lane]]);
    }
  }
  *kept = range;
}
