// Compiled with AVX2 enabled (see CMakeLists.txt). The lines are gathered
// into lanes[i * 8 + line] as whole elements, filtered there sixteen
// halves per register, and put back.
#include <immintrin.h>

#include <algorithm>

#include "framework/imaging/BlurPairedHalves.h"
#include "framework/imaging/Transpose8Avx2.h"

namespace {

__m256i Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
void Store(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// One pass at the spacing over lanes eight elements apart: each chain i,
// i + spacing, ... walked in order, the left neighbour taken from before
// the pass; the ends stand for the neighbours beyond them.
template <class Tap>
void Pass(uint32_t* lanes, int count, int spacing, __m256i before, __m256i after, Tap tap) {
  const int chains = std::min(spacing, count);
  const ptrdiff_t jump = static_cast<ptrdiff_t>(spacing) * 8;
  for (int chain = 0; chain < chains; ++chain) {
    uint32_t* here = lanes + chain * 8;
    __m256i previous = before;
    __m256i value = Load(here);
    for (int i = chain; i + spacing < count; i += spacing, here += jump) {
      const __m256i right = Load(here + jump);
      Store(here, tap(previous, value, right));
      previous = value;
      value = right;
    }
    Store(here, tap(previous, value, after));
  }
}

// (quarter (left + right) + (65536 - 2 quarter) value) >> 16 of one half in
// 32-bit lanes, written as value + (quarter (left + right - 2 value) >> 16):
// the same number with one product, which fits a signed 32 bits.
__m256i WeightedHalf(__m256i left, __m256i value, __m256i right, __m256i quarter) {
  const __m256i difference =
      _mm256_sub_epi32(_mm256_add_epi32(left, right), _mm256_slli_epi32(value, 1));
  return _mm256_add_epi32(value, _mm256_srai_epi32(_mm256_mullo_epi32(quarter, difference), 16));
}

// (a + b) >> 1 of 16-bit values without their carry.
__m256i FloorAverage(__m256i a, __m256i b) {
  return _mm256_add_epi16(_mm256_and_si256(a, b), _mm256_srli_epi16(_mm256_xor_si256(a, b), 1));
}

void Filter(uint32_t* lanes, int count, int step, int weight, bool roundBinomial) {
  if (count <= 0 || step <= 0) return;
  // The ends as they were before the first pass, for every pass.
  const __m256i before = Load(lanes);
  const __m256i after = Load(lanes + static_cast<ptrdiff_t>(count - 1) * 8);
  while (count < step) {
    step >>= 1;
    weight = 65536;
  }
  if (weight != 0) {
    const __m256i quarter = _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(weight) >> 2));
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    Pass(lanes, count, step, before, after, [&](__m256i left, __m256i value, __m256i right) {
      const __m256i lowHalf = WeightedHalf(_mm256_and_si256(left, low), _mm256_and_si256(value, low),
                                           _mm256_and_si256(right, low), quarter);
      const __m256i highHalf = WeightedHalf(_mm256_srli_epi32(left, 16), _mm256_srli_epi32(value, 16),
                                            _mm256_srli_epi32(right, 16), quarter);
      return _mm256_or_si256(lowHalf, _mm256_slli_epi32(highHalf, 16));
    });
  }
  // (left + 2 value + right + 2) >> 2 is the rounded average of value and
  // the floored average of the sides, and without the 2 the floored one:
  // the bit the sides' average drops never reaches the result.
  for (int spacing = step / 2; spacing >= 1; spacing /= 2) {
    if (roundBinomial) {
      Pass(lanes, count, spacing, before, after, [](__m256i left, __m256i value, __m256i right) {
        return _mm256_avg_epu16(FloorAverage(left, right), value);
      });
    } else {
      Pass(lanes, count, spacing, before, after, [](__m256i left, __m256i value, __m256i right) {
        return FloorAverage(FloorAverage(left, right), value);
      });
    }
  }
}

}  // namespace

void BlurPairedHalvesRowsAvx2(uint32_t* first, ptrdiff_t stride, int lines, int count, int step,
                              int weight, uint32_t* lanes) {
  // Eight rows go over in blocks of eight columns turned whole; fewer
  // leave their lanes at 0, which the passes keep apart from the others.
  const int blocks = lines == 8 ? count / 8 * 8 : 0;
  const auto row = [&](int line) { return first + line * stride; };
  __m256i v[8];
  for (int x = 0; x < blocks; x += 8) {
    for (int line = 0; line < 8; ++line) v[line] = Load(row(line) + x);
    Transpose8(v);
    for (int i = 0; i < 8; ++i) Store(lanes + (x + i) * 8, v[i]);
  }
  for (int x = blocks; x < count; ++x)
    for (int line = 0; line < 8; ++line) lanes[x * 8 + line] = line < lines ? row(line)[x] : 0u;
  Filter(lanes, count, step, weight, true);
  for (int x = 0; x < blocks; x += 8) {
    for (int i = 0; i < 8; ++i) v[i] = Load(lanes + (x + i) * 8);
    Transpose8(v);
    for (int line = 0; line < 8; ++line) Store(row(line) + x, v[line]);
  }
  for (int x = blocks; x < count; ++x)
    for (int line = 0; line < lines; ++line) row(line)[x] = lanes[x * 8 + line];
}

void BlurPairedHalvesColumnsAvx2(uint32_t* first, ptrdiff_t stride, int lines, int count, int step,
                                 int weight, uint32_t* lanes) {
  const auto row = [&](int y) { return first + y * stride; };
  if (lines == 8) {
    for (int y = 0; y < count; ++y) Store(lanes + y * 8, Load(row(y)));
  } else {
    std::fill_n(lanes, 8 * count, 0u);
    for (int y = 0; y < count; ++y) std::copy_n(row(y), lines, lanes + y * 8);
  }
  Filter(lanes, count, step, weight, false);
  if (lines == 8) {
    for (int y = 0; y < count; ++y) Store(row(y), Load(lanes + y * 8));
  } else {
    for (int y = 0; y < count; ++y) std::copy_n(lanes + y * 8, lines, row(y));
  }
}
