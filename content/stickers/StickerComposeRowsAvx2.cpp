// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it.
#include "content/stickers/StickerComposeRowsAvx2.h"

#include <immintrin.h>

namespace {

// Reads exactly eight bytes, so a loop bounded by x + 8 <= end stays within its row. They widen
// without sign, so the difference of two loads lies in -255 to 255.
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
    // The two loads reach from here[x - 1] to here[x + 8], so first must be at least 1 and
    // here[end] readable. Left 10, right 30 and depth 4 give -80.
    const __m256i across = _mm256_sub_epi32(LoadBytes8(here + x - 1), LoadBytes8(here + x + 1));
    const __m256i down = _mm256_sub_epi32(LoadBytes8(above + x), LoadBytes8(below + x));
    // Multiplied as integers and converted last, as in the loop below, so that both give the same
    // floats.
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
    // Each value is one byte, so the shifted halves cannot overlap: shine 2 and metal 255 give
    // 0x000200FF.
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
    // The mask has a bit for each of 32 bytes, so -1 means all eight pixels are plain. Breaking
    // before the store leaves this block untouched, and the caller can go on from the count
    // returned.
    if (_mm256_movemask_epi8(_mm256_or_si256(clear, takes)) != -1) break;
    // A clear source onto a clear destination takes nothing either way.
    const __m256i result = _mm256_blendv_epi8(d, s, _mm256_andnot_si256(clear, takes));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + made), result);
  }
  return made;
}

namespace {

// The lanes of eight columns whose colour or attributes are not 0.
int FilledLanes(const PixelARGB* colours, const uint32_t* attributes, int x) {
  const __m256i either = _mm256_or_si256(Load(colours + x), Load(attributes + x));
  // The compare marks the empty lanes, so the mask is inverted. The inversion also sets the 24
  // bits above the lanes, and without the 0xFF an empty block would look filled.
  return ~_mm256_movemask_ps(
             _mm256_castsi256_ps(_mm256_cmpeq_epi32(either, _mm256_setzero_si256()))) &
         0xFF;
}

}  // namespace

int FirstFilledAvx2(const PixelARGB* colours, const uint32_t* attributes, int x, int end) {
  for (; x + 8 <= end; x += 8)
    if (const int lanes = FilledLanes(colours, attributes, x)) return x + __builtin_ctz(lanes);
  for (; x < end; ++x)
    if (colours[x] || attributes[x]) return x;
  return end;
}

int LastFilledAvx2(const PixelARGB* colours, const uint32_t* attributes, int x, int end) {
  // Goes backwards in blocks that end at end, so the highest set lane wins: lanes 0b00010100 have
  // 27 leading zeros, which gives column end - 8 + 4.
  for (; end - 8 >= x; end -= 8)
    if (const int lanes = FilledLanes(colours, attributes, end - 8))
      return end - 8 + 31 - __builtin_clz(static_cast<unsigned>(lanes));
  for (--end; end >= x; --end)
    if (colours[end] || attributes[end]) return end;
  return x - 1;
}

int NextSparkleAvx2(const uint32_t* attributes, int x, int end) {
  const __m256i shiny = _mm256_set1_epi32(253);
  const __m256i metal = _mm256_set1_epi32(255);
  for (; x + 8 <= end; x += 8) {
    const __m256i a = Load(attributes + x);
    // After the shift a lane is at most 65535, so the signed compare is right even when the top
    // bit of the attributes is set.
    const __m256i sparkles =
        _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_srli_epi32(a, 16), shiny),
                         _mm256_cmpeq_epi32(_mm256_and_si256(a, metal), metal));
    if (const int lanes = _mm256_movemask_ps(_mm256_castsi256_ps(sparkles)))
      return x + __builtin_ctz(static_cast<unsigned>(lanes));
  }
  for (; x < end; ++x)
    if ((attributes[x] >> 16) > 253 && (attributes[x] & 0xFFu) == 255) return x;
  return end;
}
