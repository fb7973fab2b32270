#pragma once
// exp x of eight floats -80 <= x <= 0 by the C library's own steps: the
// system's expf on processors with FMA widens x to double, splits x / ln 2
// into thirty-seconds and the rest with fused steps, scales a table's
// power of two by a short polynomial and rounds it to float. The same
// steps in lanes give its floats bit for bit. Include only in files
// compiled with AVX2 and FMA enabled, and call only where
// TubeLibraryStepsHold holds.
#include <cstdint>

#include "tools/base/LanesAvx2.h"

namespace {

// 2^(k / 32) for k = 0..31, their exponents taken off by k / 32 so that
// the turn's whole part adds back in.
alignas(32) constexpr uint64_t kExpPowers[32] = {
    0x3ff0000000000000ull, 0x3fefd9b0d3158574ull, 0x3fefb5586cf9890full, 0x3fef9301d0125b51ull,
    0x3fef72b83c7d517bull, 0x3fef54873168b9aaull, 0x3fef387a6e756238ull, 0x3fef1e9df51fdee1ull,
    0x3fef06fe0a31b715ull, 0x3feef1a7373aa9cbull, 0x3feedea64c123422ull, 0x3feece086061892dull,
    0x3feebfdad5362a27ull, 0x3feeb42b569d4f82ull, 0x3feeab07dd485429ull, 0x3feea47eb03a5585ull,
    0x3feea09e667f3bcdull, 0x3fee9f75e8ec5f74ull, 0x3feea11473eb0187ull, 0x3feea589994cce13ull,
    0x3feeace5422aa0dbull, 0x3feeb737b0cdc5e5ull, 0x3feec49182a3f090ull, 0x3feed503b23e255dull,
    0x3feee89f995ad3adull, 0x3feeff76f2fb5e47ull, 0x3fef199bdd85529cull, 0x3fef3720dcef9069ull,
    0x3fef5818dcfba487ull, 0x3fef7c97337b9b5full, 0x3fefa4afa2a490daull, 0x3fefd0765b6e4540ull};
// 32 / ln 2, the shift that rounds a double to a whole number in its low
// bits, and the polynomial of 2^(r / 32).
constexpr double kThirtyTwoOverLn2 = 0x1.71547652b82fep+5;
constexpr double kRoundingShift = 0x1.8p+52;
constexpr double kExpTerm3 = 0x1.c6af84b912394p-20, kExpTerm2 = 0x1.ebfce50fac4f3p-13,
                 kExpTerm1 = 0x1.62e42ff0c52d6p-6;

// exp x of four floats, -80 <= x <= 0, rounded to float as the library
// rounds it.
[[gnu::always_inline]] inline __m128 LibraryExpsOfFour(__m128 x) {
  const __m256d wide = _mm256_cvtps_pd(x);
  const __m256d shifted =
      _mm256_fmadd_pd(_mm256_set1_pd(kThirtyTwoOverLn2), wide, _mm256_set1_pd(kRoundingShift));
  const __m256i k = _mm256_castpd_si256(shifted);
  const __m256d whole = _mm256_sub_pd(shifted, _mm256_set1_pd(kRoundingShift));
  const __m256d r = _mm256_fmsub_pd(_mm256_set1_pd(kThirtyTwoOverLn2), wide, whole);
  const __m256i power =
      _mm256_add_epi64(_mm256_i64gather_epi64(reinterpret_cast<const long long*>(kExpPowers),
                                              _mm256_and_si256(k, _mm256_set1_epi64x(31)), 8),
                       _mm256_slli_epi64(k, 47));
  const __m256d low = _mm256_fmadd_pd(r, _mm256_set1_pd(kExpTerm3), _mm256_set1_pd(kExpTerm2));
  const __m256d high = _mm256_fmadd_pd(r, _mm256_set1_pd(kExpTerm1), _mm256_set1_pd(1.0));
  const __m256d y = _mm256_fmadd_pd(low, _mm256_mul_pd(r, r), high);
  return _mm256_cvtpd_ps(_mm256_mul_pd(y, _mm256_castsi256_pd(power)));
}

}  // namespace
