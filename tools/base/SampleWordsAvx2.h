#pragma once
// Include only in files compiled with AVX2 enabled (see LanesAvx2.h).
#include <immintrin.h>

#include "tools/base/LanesAvx2.h"
#include "tools/base/StrokeInputState.h"

namespace {

static_assert(sizeof(SPaintSample) == 16);

// Eight samples' words side by side: colour, depth and load, value 6 and
// value 7 of samples 0..7 in lanes 0..7. Loaded and stored whole, as gathered
// words come slowly.
struct SSampleWords {
  Ints colour, depthLoad, value6, value7;

  static SSampleWords Load(const SPaintSample* samples) {
    auto pair = [&](int k) {
      return _mm256_loadu_si256(reinterpret_cast<const Ints*>(samples + k));
    };
    const Ints r0 = pair(0), r1 = pair(2), r2 = pair(4), r3 = pair(6);
    // Samples [0 | 4], [1 | 5], [2 | 6], [3 | 7], then each half turned.
    const Ints a = _mm256_permute2x128_si256(r0, r2, 0x20);
    const Ints b = _mm256_permute2x128_si256(r0, r2, 0x31);
    const Ints c = _mm256_permute2x128_si256(r1, r3, 0x20);
    const Ints d = _mm256_permute2x128_si256(r1, r3, 0x31);
    const Ints t0 = _mm256_unpacklo_epi32(a, b), t1 = _mm256_unpackhi_epi32(a, b);
    const Ints t2 = _mm256_unpacklo_epi32(c, d), t3 = _mm256_unpackhi_epi32(c, d);
    return {_mm256_unpacklo_epi64(t0, t2), _mm256_unpackhi_epi64(t0, t2),
            _mm256_unpacklo_epi64(t1, t3), _mm256_unpackhi_epi64(t1, t3)};
  }
  void Store(SPaintSample* samples) const {
    const Ints t0 = _mm256_unpacklo_epi32(colour, depthLoad);
    const Ints t1 = _mm256_unpackhi_epi32(colour, depthLoad);
    const Ints t2 = _mm256_unpacklo_epi32(value6, value7);
    const Ints t3 = _mm256_unpackhi_epi32(value6, value7);
    // Samples [0 | 4], [1 | 5], [2 | 6], [3 | 7].
    const Ints a = _mm256_unpacklo_epi64(t0, t2), b = _mm256_unpackhi_epi64(t0, t2);
    const Ints c = _mm256_unpacklo_epi64(t1, t3), d = _mm256_unpackhi_epi64(t1, t3);
    auto pair = [&](int k, Ints v) {
      _mm256_storeu_si256(reinterpret_cast<Ints*>(samples + k), v);
    };
    pair(0, _mm256_permute2x128_si256(a, b, 0x20));
    pair(2, _mm256_permute2x128_si256(c, d, 0x20));
    pair(4, _mm256_permute2x128_si256(a, b, 0x31));
    pair(6, _mm256_permute2x128_si256(c, d, 0x31));
  }
};

}  // namespace
