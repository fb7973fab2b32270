// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it.
#include "content/stickers/StickerShadowRowsAvx2.h"

#include <immintrin.h>

namespace {

__m256i LoadValues8(const uint16_t* at) {
  return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

void StoreValues8(uint16_t* at, __m256i values) {
  // Packing the two 128-bit halves keeps the eight values in order; a 256-bit pack would
  // interleave its lanes.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                   _mm_packus_epi32(_mm256_castsi256_si128(values),
                                    _mm256_extracti128_si256(values, 1)));
}

__m256i Load(const void* at) { return _mm256_loadu_si256(static_cast<const __m256i*>(at)); }

}  // namespace

// The factor 257 stretches an alpha of 0..255 to 0..65535 exactly. Merging covers a share of what
// is still uncovered, so it cannot pass 65535: s = 32768 with a = 128 adds (32767 x 128 x 257) >>
// 16 = 16447 and gives 49215.
void AlphaIntoShadowAvx2(const PixelARGB* colour, uint16_t* shadow, int count, bool merge) {
  const __m256i full = _mm256_set1_epi32(65535);
  const __m256i scale = _mm256_set1_epi32(257);
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i a = _mm256_srli_epi32(Load(colour + x), 24);
    const __m256i s = LoadValues8(shadow + x);
    __m256i result;
    if (merge) {
      // Below 2^32: (65535 - s) x 255 x 257 <= 65535 x 65535. A clear
      // pixel adds 0.
      const __m256i added = _mm256_srli_epi32(
          _mm256_mullo_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(full, s), a), scale), 16);
      result = _mm256_add_epi32(s, added);
    } else {
      // Without merging, a clear pixel would write 0 over the shadow already there, so those lanes
      // keep s, as the `continue` in the tail loop does.
      const __m256i clear = _mm256_cmpeq_epi32(a, _mm256_setzero_si256());
      result = _mm256_blendv_epi8(_mm256_mullo_epi32(a, scale), s, clear);
    }
    StoreValues8(shadow + x, result);
  }
  for (; x < count; ++x) {
    const uint32_t a = colour[x] >> 24;
    if (!a) continue;
    const uint32_t s = shadow[x];
    shadow[x] = static_cast<uint16_t>(merge ? s + (((65535u - s) * a * 257u) >> 16) : a * 257u);
  }
}

int ShadowUnderRunAvx2(PixelARGB* image, const uint16_t* shadow, int count, uint32_t opacity,
                       uint32_t shadowAlpha, uint32_t colour) {
  const __m256i o = _mm256_set1_epi32(static_cast<int>(opacity));
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(shadowAlpha));
  const __m256i rgb = _mm256_set1_epi32(static_cast<int>(colour));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = _mm256_set1_epi32(0xFF);
  int made = 0;
  for (; made + 8 <= count; made += 8) {
    const __m256i d = Load(image + made);
    // Both products stay below 2^32: 65536 x 65535 and (2^24 - 1) x 255.
    const __m256i f = _mm256_mullo_epi32(o, LoadValues8(shadow + made));
    // Dropping 8 bits first makes room for the multiplication by alpha. Opacity 32768, value 65535
    // and alpha 255 give f >> 8 = 8388480, then h >> 24 = 127.
    const __m256i h = _mm256_mullo_epi32(_mm256_srli_epi32(f, 8), alpha);
    const __m256i shadeAlpha = _mm256_srli_epi32(h, 24);
    const __m256i da = _mm256_srli_epi32(d, 24);
    const __m256i faint = _mm256_cmpeq_epi32(_mm256_srli_epi32(f, 8), zero);
    // Faint wins over clear: a clear pixel under a faint shadow stays as it is instead of taking
    // the shadow's colour.
    const __m256i clear = _mm256_andnot_si256(faint, _mm256_cmpeq_epi32(da, zero));
    // The alpha-0 case leaves out clear pixels, which are still written with the colour at alpha
    // 0; otherwise a lane would count as both kept and clear.
    const __m256i kept = _mm256_or_si256(
        faint, _mm256_or_si256(_mm256_cmpeq_epi32(da, opaque),
                               _mm256_andnot_si256(_mm256_cmpeq_epi32(da, zero),
                                                   _mm256_cmpeq_epi32(shadeAlpha, zero))));
    // All 32 mask bits set means that each of the eight lanes is kept or clear. Breaking before
    // the store leaves a mixed group untouched, so the caller can go on from `made`, also for a
    // last group of fewer than eight.
    if (_mm256_movemask_epi8(_mm256_or_si256(kept, clear)) != -1) break;
    // The colour's top byte must be 0, or the OR would alter the alpha.
    const __m256i shade = _mm256_or_si256(_mm256_slli_epi32(shadeAlpha, 24), rgb);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(image + made),
                        _mm256_blendv_epi8(d, shade, clear));
  }
  return made;
}
