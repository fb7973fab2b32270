// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it.
#include "content/stickers/StickerShadowBlurAvx2.h"

#include <immintrin.h>

namespace {

__m256i Load(const uint16_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// (a + b) >> 1 without overflow: the rounding average less the bit it
// rounded up.
__m256i FloorAverage(__m256i a, __m256i b) {
  return _mm256_sub_epi16(_mm256_avg_epu16(a, b),
                          _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi16(1)));
}

}  // namespace

// value + floor(quarter x (left + right - 2 value) / 65536): the same sum
// in signed 32 bits, whose magnitude stays below 2^31.
void ShadowWeightedPassAvx2(const uint16_t* in, uint16_t* out, int spacing, uint32_t quarter,
                            int count) {
  const __m256i q = _mm256_set1_epi32(static_cast<int>(quarter));
  const auto eight = [&](int i) {
    const __m256i left = _mm256_cvtepu16_epi32(_mm_loadu_si128(
        reinterpret_cast<const __m128i*>(in + i - spacing)));
    const __m256i value =
        _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
    const __m256i right = _mm256_cvtepu16_epi32(_mm_loadu_si128(
        reinterpret_cast<const __m128i*>(in + i + spacing)));
    const __m256i difference =
        _mm256_sub_epi32(_mm256_add_epi32(left, right), _mm256_slli_epi32(value, 1));
    return _mm256_add_epi32(value,
                            _mm256_srai_epi32(_mm256_mullo_epi32(difference, q), 16));
  };
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    // Both halves are within 0..65535, so the unsigned pack keeps them.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(eight(i), eight(i + 8)),
                                                    0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
  }
  const int32_t centre = 65536 - 2 * static_cast<int32_t>(quarter);
  for (; i < count; ++i) {
    out[i] = static_cast<uint16_t>(
        (quarter * (uint32_t{in[i - spacing]} + in[i + spacing]) + uint32_t(centre) * in[i]) >> 16);
  }
}

// (left + right + 2 value + 2) >> 2 is the rounding average of value and
// the floored average of its neighbours; without the 2 it is the floored
// average of both.
void ShadowBinomialPassAvx2(const uint16_t* in, uint16_t* out, int spacing, bool rounded,
                            int count) {
  int i = 0;
  if (rounded) {
    for (; i + 16 <= count; i += 16) {
      const __m256i sides = FloorAverage(Load(in + i - spacing), Load(in + i + spacing));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                          _mm256_avg_epu16(sides, Load(in + i)));
    }
  } else {
    for (; i + 16 <= count; i += 16) {
      const __m256i sides = FloorAverage(Load(in + i - spacing), Load(in + i + spacing));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), FloorAverage(sides, Load(in + i)));
    }
  }
  const uint32_t bias = rounded ? 2u : 0u;
  for (; i < count; ++i) {
    out[i] = static_cast<uint16_t>(
        (uint32_t{in[i - spacing]} + 2u * in[i] + in[i + spacing] + bias) >> 2);
  }
}
