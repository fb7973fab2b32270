// Compiled with AVX2 enabled and without contraction (see CMakeLists.txt):
// only called where the processor has it. Eight samples at a time, as the
// SSE4.2 form takes four: the range only ever widens, so a run of samples
// that all lie within it (or outside the dab) leaves it as it is whatever
// order the reference would take them in; the samples far enough outside
// it to move it are taken one by one.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "tools/base/GrainRowScan.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

using Ints = __m256i;

constexpr int kLanes = 8;

// The row's fields as the lanes read them, each loaded on its own: the
// caller has just stored them one by one, and a wider load across several
// such stores waits until they all reach the cache. Held apart from the
// row, the lanes' stores below cannot alias them either.
struct SRowLanes {
  explicit SRowLanes(const SGrainRowScan& row)
      : values(row.values), bytes(row.bytes), count(row.count), firstColumn(row.firstColumn),
        centreX(_mm256_set1_ps(row.centreX)), scale(_mm256_set1_ps(row.scale)),
        dy2(_mm256_set1_ps(row.dy2)), indexEnd(_mm256_set1_epi32(row.indexEnd)),
        bias(_mm256_set1_epi32(row.bias)), strength(_mm256_set1_epi32(row.strength)),
        shift(_mm_cvtsi32_si128(row.shift)) {}
  const int* values;
  const uint8_t* bytes;
  int count;
  int firstColumn;
  __m256 centreX;
  __m256 scale;
  __m256 dy2;
  Ints indexEnd;
  Ints bias;
  Ints strength;
  __m128i shift;
};

// The falloff indexes of the eight columns from column on, each float step
// as the reference takes it.
[[gnu::always_inline]] inline Ints IndexesAt(const SRowLanes& row, int column) {
  const __m256 columns = _mm256_cvtepi32_ps(
      _mm256_add_epi32(_mm256_set1_epi32(column), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
  const __m256 dx = _mm256_mul_ps(_mm256_sub_ps(columns, row.centreX), row.scale);
  // Rounded to nearest, halves to even, as the cell rounding does.
  return _mm256_cvtps_epi32(_mm256_add_ps(row.dy2, _mm256_mul_ps(dx, dx)));
}

[[gnu::always_inline]] inline Ints InsideOf(Ints index, Ints end) {
  return _mm256_and_si256(_mm256_cmpgt_epi32(end, index),
                          _mm256_cmpgt_epi32(index, _mm256_set1_epi32(-1)));
}

// The scaled grain of the eight samples from i on; of a row's last few,
// only those it has (the lanes beyond hold anything).
[[gnu::always_inline]] inline Ints SamplesAt(const SRowLanes& row, int i, int lanes) {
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
  const Ints scaled = _mm256_mullo_epi32(_mm256_sub_epi32(bytes, row.bias), row.strength);
  return _mm256_sra_epi32(scaled, row.shift);
}

int LanesOf(Ints mask) { return _mm256_movemask_ps(_mm256_castsi256_ps(mask)); }

}  // namespace

void ScanGrainRowAvx2(const SGrainRowScan& given, SGrainRange* kept) {
  // Worked on in registers: the range is copied, as the lanes' stores
  // below could otherwise alias it.
  const SRowLanes row(given);
  SGrainRange range = *kept;
  const Ints iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // A sample moves an end only when its gap to it times its weight reaches
  // 129 (the step rounds to at least 1): with no weight above the row's
  // limit, only gaps of reach or more can.
  const int reach = LeastFactorToStep(given.weightLimit);
  int i = 0;
  // While the range is unset every sample inside the dab counts: eight at a
  // time, until one sets it.
  for (; i < row.count && range.high == 0; i += kLanes) {
    const int lanes = row.count - i < kLanes ? row.count - i : kLanes;
    const Ints g = SamplesAt(row, i, lanes);
    const Ints index = IndexesAt(row, row.firstColumn + i);
    int above = LanesOf(_mm256_and_si256(InsideOf(index, row.indexEnd),
                                         _mm256_cmpgt_epi32(_mm256_set1_epi32(lanes), iota)));
    if (above == 0) continue;
    alignas(32) int samples[kLanes];
    alignas(32) int indices[kLanes];
    _mm256_store_si256(reinterpret_cast<Ints*>(samples), g);
    _mm256_store_si256(reinterpret_cast<Ints*>(indices), index);
    for (; range.high == 0 && above != 0; above &= above - 1) {
      range.low = range.high = samples[__builtin_ctz(static_cast<unsigned>(above))];
    }
    for (int m = above; m != 0; m &= m - 1) {
      const int lane = __builtin_ctz(static_cast<unsigned>(m));
      range.high = RaiseGrainHigh(range.high, samples[lane], StrokeFalloffWeights[indices[lane]]);
    }
    for (int m = above; m != 0; m &= m - 1) {
      const int lane = __builtin_ctz(static_cast<unsigned>(m));
      range.low = LowerGrainLow(range.low, samples[lane], StrokeFalloffWeights[indices[lane]]);
    }
  }
  // Then up to 64 samples at a time: the samples that can move an end are
  // those beyond it by reach or more, inside the dab, and as the range only
  // widens, those beyond it at the start of the 64 include every one that
  // can later. A sample beyond the high end never moves the low one, nor
  // one beyond the low end the high one: each end then walks its own
  // samples in order, with no branch for the runs between them.
  constexpr int kChunk = 64;
  for (; i < row.count; i += kChunk) {
    const int count = row.count - i < kChunk ? row.count - i : kChunk;
    const Ints high = _mm256_set1_epi32(range.high + reach - 1);
    const Ints low = _mm256_set1_epi32(range.low - reach + 1);
    alignas(32) int samples[kChunk];
    alignas(32) int indices[kChunk];
    uint64_t above = 0, below = 0;
    for (int j = 0; j < count; j += kLanes) {
      const int lanes = count - j < kLanes ? count - j : kLanes;
      const Ints g = SamplesAt(row, i + j, lanes);
      const Ints index = IndexesAt(row, row.firstColumn + i + j);
      const Ints counted = _mm256_and_si256(InsideOf(index, row.indexEnd),
                                            _mm256_cmpgt_epi32(_mm256_set1_epi32(lanes), iota));
      _mm256_store_si256(reinterpret_cast<Ints*>(samples + j), g);
      _mm256_store_si256(reinterpret_cast<Ints*>(indices + j), index);
      above |= uint64_t{static_cast<unsigned>(
                   LanesOf(_mm256_and_si256(counted, _mm256_cmpgt_epi32(g, high))))}
               << j;
      below |= uint64_t{static_cast<unsigned>(
                   LanesOf(_mm256_and_si256(counted, _mm256_cmpgt_epi32(low, g))))}
               << j;
    }
    for (uint64_t m = above; m != 0; m &= m - 1) {
      const int k = __builtin_ctzll(m);
      range.high = RaiseGrainHigh(range.high, samples[k], StrokeFalloffWeights[indices[k]]);
    }
    for (uint64_t m = below; m != 0; m &= m - 1) {
      const int k = __builtin_ctzll(m);
      range.low = LowerGrainLow(range.low, samples[k], StrokeFalloffWeights[indices[k]]);
    }
  }
  *kept = range;
}
