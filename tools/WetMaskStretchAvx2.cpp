// The wetness mask's stretch eight values at a time: compiled with AVX2
// (see CMakeLists.txt). Each value is widened to 32 bits and divided as
// the plain form divides, by a multiply with the reciprocal set right by
// one; a row that is not whole eights ends with its last eight, which
// overlap the eights before.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "framework/imaging/ImNav.h"
#include "tools/WetNibBox.h"

namespace {

// value * 65535 / top in each lane; the reciprocal (2^32 / top) fits 32
// bits from a top of 2 on.
[[gnu::always_inline]] inline __m256i Stretched8(__m256i values, __m256i top, __m256i reciprocal) {
  const __m256i scaled = _mm256_sub_epi32(_mm256_slli_epi32(values, 16), values);
  const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(scaled, reciprocal), 32);
  const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(scaled, 32), reciprocal);
  const __m256i q = _mm256_blend_epi32(even, odd, 0xAA);
  const __m256i next = _mm256_mullo_epi32(_mm256_add_epi32(q, _mm256_set1_epi32(1)), top);
  // next <= scaled, unsigned: the larger of the two is scaled.
  const __m256i short_ = _mm256_cmpeq_epi32(_mm256_max_epu32(next, scaled), scaled);
  return _mm256_sub_epi32(q, short_);
}

// each(values) for every eight values of a row, where each works lane by
// lane. A row that is not whole eights ends with its last eight, read
// before any value is written, so that each meets only values as they
// were: those the eights before share with them come out alike. A row of
// fewer than eight goes through a row of eight of its own, padded with 0.
template <class Each>
void ForEachEight(uint16_t* row, int width, Each&& each) {
  if (width < 8) {
    alignas(16) uint16_t rest[8] = {};
    std::copy(row, row + width, rest);
    each(reinterpret_cast<__m128i*>(rest));
    std::copy(rest, rest + width, row);
    return;
  }
  auto* lastEight = reinterpret_cast<__m128i*>(row + width - 8);
  __m128i last = _mm_loadu_si128(lastEight);
  int x = 0;
  for (; x + 8 <= width; x += 8) each(reinterpret_cast<__m128i*>(row + x));
  if (x < width) {
    each(&last);
    _mm_storeu_si128(lastEight, last);
  }
}

}  // namespace

void NormaliseWetnessMaskAvx2(CImNav16& mask) {
  const int width = mask.GetWidth();
  if (width <= 0) return;
  __m128i top8 = _mm_setzero_si128();
  for (int y = 0; y < mask.GetHeight(); ++y) {
    ForEachEight(mask.GetRow(y), width,
                 [&](__m128i* values) { top8 = _mm_max_epu16(top8, _mm_loadu_si128(values)); });
  }
  // The largest of the eight lanes: the least of their complements.
  const uint32_t top =
      0xFFFFu -
      static_cast<uint32_t>(
          _mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(top8, _mm_set1_epi16(-1)))) & 0xFFFFu);
  if (top == 0 || top >= 65535u) return;
  // A top of 1 has no reciprocal in 32 bits.
  if (top < 2) {
    NormaliseWetnessMask(mask);
    return;
  }
  const __m256i top32 = _mm256_set1_epi32(static_cast<int>(top));
  const __m256i reciprocal =
      _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>((uint64_t{1} << 32) / top)));
  for (int y = 0; y < mask.GetHeight(); ++y) {
    ForEachEight(mask.GetRow(y), width, [&](__m128i* values) {
      const __m256i stretched =
          Stretched8(_mm256_cvtepu16_epi32(_mm_loadu_si128(values)), top32, reciprocal);
      _mm_storeu_si128(values, _mm_packus_epi32(_mm256_castsi256_si128(stretched),
                                                _mm256_extracti128_si256(stretched, 1)));
    });
  }
}
