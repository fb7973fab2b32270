// Compiled with AVX2 enabled (see CMakeLists.txt). The lines are gathered
// into lanes[i * 8 + line] as 32-bit values, filtered there with the line
// filters' passes eight lines per register, and put back.
#include <immintrin.h>

#include <algorithm>

#include "framework/imaging/BlurHalfLanes.h"

namespace {

__m256i Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
void Store(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// One pass at the spacing: each chain i, i + spacing, ... walked in order,
// the left neighbour taken from before the pass; the ends stand for the
// neighbours beyond them.
template <class Tap>
void Pass(uint32_t* lanes, int count, int spacing, __m256i before, __m256i after, Tap tap) {
  const int chains = std::min(spacing, count);
  for (int chain = 0; chain < chains; ++chain) {
    __m256i previous = before;
    for (int i = chain; i < count; i += spacing) {
      uint32_t* here = lanes + static_cast<ptrdiff_t>(i) * 8;
      const __m256i value = Load(here);
      const __m256i right = i + spacing < count ? Load(here + static_cast<ptrdiff_t>(spacing) * 8)
                                                : after;
      Store(here, tap(previous, value, right));
      previous = value;
    }
  }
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
    const uint32_t quarter = static_cast<uint32_t>(weight) >> 2;
    const __m256i q = _mm256_set1_epi32(static_cast<int>(quarter));
    const __m256i c = _mm256_set1_epi32(static_cast<int>(65536u - 2u * quarter));
    // No product or sum passes 65535 * 65536, so 32-bit lanes hold them.
    Pass(lanes, count, step, before, after, [&](__m256i left, __m256i value, __m256i right) {
      return _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(q, _mm256_add_epi32(left, right)),
                                                _mm256_mullo_epi32(c, value)),
                               16);
    });
  }
  const __m256i rounding = _mm256_set1_epi32(roundBinomial ? 2 : 0);
  for (int spacing = step / 2; spacing >= 1; spacing /= 2) {
    Pass(lanes, count, spacing, before, after, [&](__m256i left, __m256i value, __m256i right) {
      const __m256i sides = _mm256_add_epi32(left, right);
      return _mm256_srli_epi32(
          _mm256_add_epi32(_mm256_add_epi32(sides, _mm256_slli_epi32(value, 1)), rounding), 2);
    });
  }
}

}  // namespace

void BlurHalfRows8Avx2(uint32_t* first, ptrdiff_t stride, int count, int shift, int step,
                       int weight, uint32_t* lanes) {
  const uint32_t keep = ~(0xFFFFu << shift);
  for (int x = 0; x < count; ++x)
    for (int line = 0; line < 8; ++line)
      lanes[x * 8 + line] = (first[line * stride + x] >> shift) & 0xFFFFu;
  Filter(lanes, count, step, weight, true);
  for (int x = 0; x < count; ++x)
    for (int line = 0; line < 8; ++line) {
      uint32_t& element = first[line * stride + x];
      element = (element & keep) | (lanes[x * 8 + line] << shift);
    }
}

void BlurHalfColumns8Avx2(uint32_t* first, ptrdiff_t stride, int count, int shift, int step,
                          int weight, uint32_t* lanes) {
  const __m128i bits = _mm_cvtsi32_si128(shift);
  const __m256i half = _mm256_set1_epi32(0xFFFF);
  const __m256i place = _mm256_sll_epi32(half, bits);
  for (int y = 0; y < count; ++y)
    Store(lanes + y * 8, _mm256_and_si256(_mm256_srl_epi32(Load(first + y * stride), bits), half));
  Filter(lanes, count, step, weight, false);
  for (int y = 0; y < count; ++y) {
    uint32_t* row = first + y * stride;
    Store(row, _mm256_or_si256(_mm256_andnot_si256(place, Load(row)),
                               _mm256_sll_epi32(Load(lanes + y * 8), bits)));
  }
}
