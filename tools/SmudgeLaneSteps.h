#pragma once
#include <immintrin.h>

// Steps that the smudge passes' AVX2 files share; only files built for
// AVX2 include this.
namespace smudge::lanes {

// LerpByWeight (Lerp8) of lanes of values up to 16 bits and weights up to
// 256: the step rounded with +127 >> 8 whichever way it goes.
inline __m256i Rounded(__m256i p, __m256i q, __m256i w) {
  const __m256i below = _mm256_cmpgt_epi32(p, q);
  const __m256i t = _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(_mm256_abs_epi32(_mm256_sub_epi32(p, q)), w),
                       _mm256_set1_epi32(127)),
      8);
  return _mm256_blendv_epi8(_mm256_add_epi32(p, t), _mm256_sub_epi32(p, t), below);
}

}  // namespace smudge::lanes
