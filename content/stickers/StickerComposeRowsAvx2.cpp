// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it.
#include "content/stickers/StickerComposeRowsAvx2.h"

#include <immintrin.h>

namespace {

__m256i LoadBytes8(const uint8_t* at) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
}

__m256i Load(const void* at) { return _mm256_loadu_si256(static_cast<const __m256i*>(at)); }

}  // namespace

void HeightGradientsAvx2(const uint8_t* above, const uint8_t* here, const uint8_t* below,
                         int depth, float* nx, float* ny, int first, int end) {
  const __m256i d = _mm256_set1_epi32(depth);
  int x = first;
  for (; x + 8 <= end; x += 8) {
    const __m256i across = _mm256_sub_epi32(LoadBytes8(here + x - 1), LoadBytes8(here + x + 1));
    const __m256i down = _mm256_sub_epi32(LoadBytes8(above + x), LoadBytes8(below + x));
    _mm256_storeu_ps(nx + x, _mm256_cvtepi32_ps(_mm256_mullo_epi32(across, d)));
    _mm256_storeu_ps(ny + x, _mm256_cvtepi32_ps(_mm256_mullo_epi32(down, d)));
  }
  for (; x < end; ++x) {
    nx[x] = static_cast<float>((here[x - 1] - here[x + 1]) * depth);
    ny[x] = static_cast<float>((above[x] - below[x]) * depth);
  }
}

void PackShineMetalAvx2(const uint8_t* shine, const uint8_t* metal, uint32_t* attributes,
                        int count) {
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i packed =
        _mm256_or_si256(_mm256_slli_epi32(LoadBytes8(shine + x), 16), LoadBytes8(metal + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(attributes + x), packed);
  }
  for (; x < count; ++x) attributes[x] = uint32_t{shine[x]} << 16 | metal[x];
}

int PlainOverRunAvx2(PixelARGB* destination, const PixelARGB* source, int count) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = _mm256_set1_epi32(0xFF);
  int made = 0;
  for (; made + 8 <= count; made += 8) {
    const __m256i s = Load(source + made);
    const __m256i d = Load(destination + made);
    const __m256i sa = _mm256_srli_epi32(s, 24);
    const __m256i clear = _mm256_cmpeq_epi32(sa, zero);
    const __m256i takes = _mm256_or_si256(_mm256_cmpeq_epi32(sa, opaque),
                                          _mm256_cmpeq_epi32(_mm256_srli_epi32(d, 24), zero));
    if (_mm256_movemask_epi8(_mm256_or_si256(clear, takes)) != -1) break;
    // A clear source onto a clear destination takes nothing either way.
    const __m256i result = _mm256_blendv_epi8(d, s, _mm256_andnot_si256(clear, takes));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + made), result);
  }
  return made;
}
