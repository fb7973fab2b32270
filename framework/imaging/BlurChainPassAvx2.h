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

// The first lines (1 to 8) elements of a row of lanes, to or from it, in a
// few plain moves, four-element ones overlapping: a call to copy so few
// takes longer than the copy.
inline void CopyLanes(const uint32_t* from, uint32_t* to, int lines) {
  if (lines == 8) {
    Store(to, Load(from));
  } else if (lines >= 4) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + lines - 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + lines - 4), high);
  } else {
    to[0] = from[0];
    if (lines > 1) to[1] = from[1];
    if (lines > 2) to[2] = from[2];
  }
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
