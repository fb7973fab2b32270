// The scaled bilinear grain of a probe row, four samples at a time.
#include <smmintrin.h>

#include "tools/base/GrainRowScan.h"

namespace {

// GrainStep in four lanes, without its branch: the sign of b - a gives the
// direction, and equal ends move by nothing.
__m128i GrainSteps(__m128i a, __m128i b, __m128i f) {
  const __m128i gap = _mm_sub_epi32(b, a);
  const __m128i move = _mm_srai_epi32(
      _mm_add_epi32(_mm_mullo_epi32(_mm_abs_epi32(gap), f), _mm_set1_epi32(127)), 8);
  return _mm_add_epi32(a, _mm_sign_epi32(move, gap));
}

__m128i Load(const int* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

}  // namespace

void BlendGrainRowSse42(const SGrainCorners& corners, int count, int fy,
                        const SGrainScaling& scaling, int* values) {
  const __m128i down = _mm_set1_epi32(fy), bias = _mm_set1_epi32(scaling.bias);
  const __m128i strength = _mm_set1_epi32(scaling.strength);
  const __m128i shift = _mm_cvtsi32_si128(scaling.shift);
  for (int x = 0; x < count; x += 4) {
    const __m128i across = Load(corners.shares + x);
    __m128i sample = GrainSteps(Load(corners.upperLeft + x), Load(corners.upperRight + x), across);
    // A row of no fraction leaves the upper row as it is.
    if (fy != 0) {
      const __m128i lower =
          GrainSteps(Load(corners.lowerLeft + x), Load(corners.lowerRight + x), across);
      sample = GrainSteps(sample, lower, down);
    }
    const __m128i scaled = _mm_sra_epi32(_mm_mullo_epi32(_mm_sub_epi32(sample, bias), strength), shift);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + x), scaled);
  }
}
