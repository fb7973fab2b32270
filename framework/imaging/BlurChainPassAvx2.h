#pragma once
// For files compiled with AVX2 enabled only: the blur's lane passes over
// eight 32-bit lanes a row, shared by the half-lane and paired-half forms.
#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace blur_lanes {

inline __m256i Load(const uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline void Store(uint32_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// One pass at the spacing over count rows of lanes stride elements apart:
// each chain i, i + spacing, ... walked in order, the left neighbour taken
// from before the pass; the ends stand for the neighbours beyond them.
template <class Tap>
void ChainPass(uint32_t* lanes, std::ptrdiff_t stride, int count, int spacing, __m256i before,
               __m256i after, Tap tap) {
  const int chains = std::min(spacing, count);
  const std::ptrdiff_t jump = spacing * stride;
  for (int chain = 0; chain < chains; ++chain) {
    // Each value is loaded once: as the right neighbour, then as itself.
    uint32_t* here = lanes + chain * stride;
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

}  // namespace blur_lanes
