// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. The same arithmetic as OverOpaque of ScaledAlpha, in
// eight 32-bit lanes.
#include <immintrin.h>

#include "framework/text/widgets/TableLineCompose.h"

int ComposeLineOverOpaqueAvx2(uint32_t* out, const uint32_t* in, int count, uint32_t background,
                              int opacity) {
  const __m256i redBlueMask = _mm256_set1_epi32(0x00FF00FF);
  const __m256i greenMask = _mm256_set1_epi32(0x0000FF00);
  const __m256i backRedBlue = _mm256_set1_epi32(static_cast<int>(background & 0x00FF00FFu));
  const __m256i backGreen = _mm256_set1_epi32(static_cast<int>(background & 0x0000FF00u));
  const __m256i scale = _mm256_set1_epi32(opacity + 1);
  const __m256i toWeight = _mm256_set1_epi32(4227199);
  const __m256i full = _mm256_set1_epi32(256);
  const __m256i roundRedBlue = _mm256_set1_epi32(0x007F007F);
  const __m256i roundGreen = _mm256_set1_epi32(0x00007F00);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
    // The alpha scaled by the opacity, then 0..255 taken to 0..256.
    const __m256i alpha = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(s, 8), scale), 24);
    const __m256i a = _mm256_srli_epi32(_mm256_mullo_epi32(alpha, toWeight), 22);
    const __m256i keep = _mm256_sub_epi32(full, a);
    const __m256i redBlue = _mm256_and_si256(
        _mm256_srli_epi32(
            _mm256_add_epi32(
                _mm256_add_epi32(_mm256_mullo_epi32(backRedBlue, keep),
                                 _mm256_mullo_epi32(_mm256_and_si256(s, redBlueMask), a)),
                roundRedBlue),
            8),
        redBlueMask);
    const __m256i green = _mm256_and_si256(
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(backGreen, keep),
                                                            _mm256_mullo_epi32(
                                                                _mm256_and_si256(s, greenMask), a)),
                                           roundGreen),
                          8),
        greenMask);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                        _mm256_or_si256(opaque, _mm256_or_si256(redBlue, green)));
  }
  return x;
}
