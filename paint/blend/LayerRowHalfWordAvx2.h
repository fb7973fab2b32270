#pragma once
// The Normal mix's steps in 16-bit lanes, sixteen channel values a
// register, for the AVX2 row steps; include only where AVX2 is enabled.
#include <immintrin.h>

#include <cstdint>

namespace layer_row_steps {

// toLinear in 16-bit lanes, sixteen bytes a register, for the Normal mix:
// each run of 32 bytes, i = 32s + d, takes a cubic in d whose coefficients
// a byte shuffle fetches by s, in fixed point with four fraction bits,
//   L = (A + d(B + d(C - dE/32)/32)/32) / 16,
// each product by d the high half of one by d x 2^11 (so truncated). The
// coefficients were searched against the table and are checked against
// every entry (GammaFormulaMatchesTableAvx2). Each table twice, once for
// each half of a register.
alignas(32) constexpr uint16_t kHalfWordA[16] = {2,     1928,  6256,  12455, 20305, 29679,
                                                 40454, 52570, 2,     1928,  6256,  12455,
                                                 20305, 29679, 40454, 52570};
alignas(32) constexpr uint16_t kHalfWordB[16] = {276,  3303,  5306,  7064,  8661,  10042,
                                                 11442, 12774, 276,  3303,  5306,  7064,
                                                 8661, 10042, 11442, 12774};
alignas(32) constexpr uint16_t kHalfWordC[16] = {2019, 1053, 947, 813, 702, 803, 738, 622,
                                                 2019, 1053, 947, 813, 702, 803, 738, 622};
alignas(32) constexpr uint16_t kHalfWordE[16] = {371, 25, 57, 26, 0, 76, 71, 0,
                                                 371, 25, 57, 26, 0, 76, 71, 0};

inline __m256i HalfWordTable(const uint16_t (&entries)[16]) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(entries));
}

// toLinear of every 16-bit lane that holds its byte in both halves (the
// byte times 257).
[[gnu::always_inline]] inline __m256i HalfWordLinearOf(__m256i bytes) {
  // Bits 5 to 7 of the byte, doubled, in the low half and the same plus one
  // in the high half pick each coefficient's two bytes.
  const __m256i pick = _mm256_or_si256(
      _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi16(0x0E0E)),
      _mm256_set1_epi16(0x0100));
  // The low five bits, from the byte in the low half.
  const __m256i d = _mm256_slli_epi16(bytes, 11);
  const auto times = [&](const uint16_t(&entries)[16]) {
    return _mm256_shuffle_epi8(HalfWordTable(entries), pick);
  };
  const __m256i quadratic =
      _mm256_sub_epi16(times(kHalfWordC), _mm256_mulhi_epu16(d, times(kHalfWordE)));
  const __m256i linear = _mm256_add_epi16(times(kHalfWordB), _mm256_mulhi_epu16(d, quadratic));
  return _mm256_srli_epi16(_mm256_add_epi16(times(kHalfWordA), _mm256_mulhi_epu16(d, linear)), 4);
}

// Lerp16 in 16-bit lanes: from moved toward from + distance by weight /
// 2^16 (the weight of a top alpha 1..254), the step's size rounded as
// (|distance| x weight + 0x7FFF) >> 16. That is
// ((|distance| x weight x 16 - 1) >> 16 + 8) >> 4, and the inner shift is
// the ceiling of |distance| x weight x 16 / 2^16 less one: weight less the
// high half of the complement 2^16 - |distance| x 16 times weight, less
// one. A lane of no distance takes no step whatever its complement (0)
// gives. roundedWeight is weight + 7.
[[gnu::always_inline]] inline __m256i HalfWordStepToward(__m256i from, __m256i distance,
                                                         __m256i weight, __m256i roundedWeight) {
  const __m256i complement =
      _mm256_sub_epi16(_mm256_setzero_si256(), _mm256_slli_epi16(_mm256_abs_epi16(distance), 4));
  const __m256i size =
      _mm256_srli_epi16(_mm256_sub_epi16(roundedWeight, _mm256_mulhi_epu16(complement, weight)), 4);
  return _mm256_add_epi16(from, _mm256_sign_epi16(size, distance));
}

}  // namespace layer_row_steps
