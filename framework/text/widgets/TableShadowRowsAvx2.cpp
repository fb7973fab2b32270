// Compiled with AVX2 enabled (see CMakeLists.txt).
#include <immintrin.h>

#include "framework/text/widgets/TableShadowRows.h"

namespace {

__m256i Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
void Store(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

}  // namespace

int CastGlyphAlphaAvx2(uint32_t* shade, const uint32_t* glyphs, int count) {
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i alpha = _mm256_srli_epi32(Load(glyphs + x), 24);
    // Setting the byte beside itself multiplies it by 257: 0x80 becomes 0x8080, and 255 becomes
    // 65535, the top of the 16-bit range.
    Store(shade + x, _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 8)));
  }
  return x;
}

int ShadowUnderGlyphsAvx2(uint32_t* out, const uint32_t* blurred, const uint32_t* glyphs,
                          int count, uint32_t k) {
  const __m256i colourMask = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i byte = _mm256_set1_epi32(0xFF);
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi32(0xFFFF);
  const __m256i shadowColour = _mm256_set1_epi32(static_cast<int>(k & 0x00FFFFFFu));
  const __m256i shadowScale = _mm256_set1_epi32(static_cast<int>(k >> 8));
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i glyph = Load(glyphs + x);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi32(Load(blurred + x), 8), byte);
    // The product fits 32 unsigned bits, as k >> 8 is at most 0xFFFFFF and high + 1 at most 256.
    // With k 0x80000000 and high 255 it is 0x80000000, so da is 128.
    const __m256i da =
        _mm256_srli_epi32(_mm256_mullo_epi32(shadowScale, _mm256_add_epi32(high, one)), 24);
    const __m256i shadow = _mm256_or_si256(shadowColour, _mm256_slli_epi32(da, 24));
    const __m256i sa = _mm256_srli_epi32(glyph, 24);
    const __m256i clearGlyph = _mm256_cmpeq_epi32(sa, zero);
    const __m256i glyphWins =
        _mm256_or_si256(_mm256_cmpeq_epi32(sa, byte), _mm256_cmpeq_epi32(da, zero));
    // A glyph partly over a shadow of its own colour changes the alpha
    // alone; of another colour it mixes them, which is left to the caller.
    const __m256i mixed = _mm256_andnot_si256(_mm256_or_si256(clearGlyph, glyphWins),
                                              _mm256_set1_epi32(-1));
    const __m256i otherColour = _mm256_xor_si256(
        _mm256_cmpeq_epi32(_mm256_and_si256(glyph, colourMask), shadowColour),
        _mm256_set1_epi32(-1));
    // Leaves before the store, so these eight pixels of out stay unwritten and x tells the caller
    // where to go on.
    if (!_mm256_testz_si256(mixed, otherColour)) return x;
    const __m256i d16 = _mm256_mullo_epi32(da, _mm256_set1_epi32(257));
    const __m256i s16 = _mm256_mullo_epi32(sa, _mm256_set1_epi32(257));
    // What neither glyph nor shadow covers. With da and sa both 128, each factor is 65535 - 32896
    // = 32639, their product shifted is 16255, and the alpha below becomes (65535 - 16255) >> 8 =
    // 192.
    const __m256i uncovered = _mm256_srli_epi32(
        _mm256_mullo_epi32(_mm256_sub_epi32(full, d16), _mm256_sub_epi32(full, s16)), 16);
    const __m256i alpha = _mm256_srli_epi32(_mm256_sub_epi32(full, uncovered), 8);
    const __m256i together = _mm256_or_si256(shadowColour, _mm256_slli_epi32(alpha, 24));
    __m256i pixel = _mm256_blendv_epi8(together, glyph, glyphWins);
    // The clear glyph's blend has to come last: where the shadow is clear too, both masks are set,
    // and the pixel must be the shadow colour with alpha 0.
    pixel = _mm256_blendv_epi8(pixel, shadow, clearGlyph);
    Store(out + x, pixel);
  }
  return x;
}
