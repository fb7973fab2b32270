#pragma once
// exp x of eight floats x <= 0 as the C library's expf gives them: by the
// library's own steps where they hold (TubeDabLibraryExpLanesAvx2.h), else
// as below. Include only in files compiled with AVX2 and FMA enabled (see
// LanesAvx2.h).
//
// The exponential is taken in double precision to some 1e-14 of itself.
// The library's expf lies within 0.502 of a step of the true value, so
// wherever that is clear of the midway between two floats (as the sine
// lanes judge it), the only float the library can give is the nearest one,
// which the double rounds to. The lanes that are not clear of it, or out of
// the range reduced here, are taken from the library.
#include <cmath>

#include "tools/TubeDabLanes.h"
#include "tools/TubeDabLibraryExpLanesAvx2.h"
#include "tools/TubeDabSineLanesAvx2.h"

namespace {

// Down to here the result is a normal float and 2^n is built from its
// exponent bits alone.
constexpr float kExpReach = -80.0f;

// exp x of four doubles, kExpReach <= x <= 0, to some 1e-14 of itself.
[[gnu::always_inline]] inline Doubles ExpDoubles(Doubles x) {
  // exp x = 2^n exp r, r = x - n ln 2 within half a ln 2; ln 2 in two
  // parts, the first of 32 bits whose multiples by n are exact.
  const Doubles n = _mm256_round_pd(_mm256_mul_pd(x, AllDoubles(0x1.71547652b82fep+0)),
                                    _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  Doubles r = _mm256_sub_pd(x, _mm256_mul_pd(n, AllDoubles(0x1.62e42fefp-1)));
  r = _mm256_sub_pd(r, _mm256_mul_pd(n, AllDoubles(0x1.473de6af278edp-34)));
  // The Taylor series to r^11: the terms left out are below 1e-14.
  static constexpr double kTerms[] = {
      1.0,         1.0,          1.0 / 2.0,     1.0 / 6.0,      1.0 / 24.0,      1.0 / 120.0,
      1.0 / 720.0, 1.0 / 5040.0, 1.0 / 40320.0, 1.0 / 362880.0, 1.0 / 3628800.0, 1.0 / 39916800.0};
  // In pairs and pairs of pairs, so that the steps wait on few others.
  const Doubles r2 = _mm256_mul_pd(r, r);
  const Doubles r4 = _mm256_mul_pd(r2, r2);
  const Doubles r8 = _mm256_mul_pd(r4, r4);
  auto pair = [&](int i) {
    return _mm256_add_pd(AllDoubles(kTerms[i]), _mm256_mul_pd(AllDoubles(kTerms[i + 1]), r));
  };
  const Doubles low =
      _mm256_add_pd(_mm256_add_pd(pair(0), _mm256_mul_pd(r2, pair(2))),
                    _mm256_mul_pd(r4, _mm256_add_pd(pair(4), _mm256_mul_pd(r2, pair(6)))));
  const Doubles high = _mm256_add_pd(pair(8), _mm256_mul_pd(r2, pair(10)));
  const Doubles sum = _mm256_add_pd(low, _mm256_mul_pd(r8, high));
  // 2^n from its exponent bits.
  const __m256i scale = _mm256_slli_epi64(
      _mm256_add_epi64(_mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(n)), _mm256_set1_epi64x(1023)), 52);
  return _mm256_mul_pd(sum, _mm256_castsi256_pd(scale));
}

// std::exp(x) lane by lane, in the given form.
[[gnu::always_inline]] inline Floats Exps(Floats x, ETubeLibraryForm form) {
  const Floats within = _mm256_and_ps(_mm256_cmp_ps(x, All(kExpReach), _CMP_GE_OQ),
                                      _mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_LE_OQ));
  // Lanes out of reach are taken from 0 and then left to the library.
  const Floats reduced = _mm256_and_ps(x, within);
  int clear = _mm256_movemask_ps(within);
  Floats exps;
  if (form == ETubeLibraryForm::kLibrarySteps) {
    exps = _mm256_set_m128(LibraryExpsOfFour(_mm256_extractf128_ps(reduced, 1)),
                           LibraryExpsOfFour(_mm256_castps256_ps128(reduced)));
  } else {
    int settled = 0;
    exps = NearestOfEight(
        reduced, [](Doubles v) { return ExpDoubles(v); }, &settled);
    clear &= settled;
  }
  if (clear == 0xFF) return exps;
  return FromLibrary(exps, x, 0xFF & ~clear, [](float place) { return std::exp(place); });
}

}  // namespace
