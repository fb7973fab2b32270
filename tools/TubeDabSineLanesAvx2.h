#pragma once
// |sin x| of eight floats as the C library's sinf gives them, and the
// steps by which the exponential's lanes settle the library's floats too.
// Include only in files compiled with AVX2 enabled (see LanesAvx2.h).
//
// The sine is taken in double precision to some 1e-11 of itself, a small
// share of a float's step. The library's sinf lies within 0.57 of a step of the true
// sine, so wherever the true sine is clear of the midway between two
// floats, the only float the library can give is the nearest one, which
// the double rounds to. The lanes that are not clear of it, or out of the
// range reduced here, are taken from the library.
#include <cmath>

#include "tools/base/LanesAvx2.h"

namespace {

using Doubles = __m256d;

// Up to this magnitude a multiple of the first part of pi below is exact,
// and so is the first step of the reduction.
constexpr float kSineReach = 1048576.0f;
// Of a float's step below the nearest float, how far the true sine may lie
// from it to count as clear of the midway: 0.5 less what the library may
// be off by beyond half a step, and a margin.
constexpr double kClearOfMidway = 0.42;

[[maybe_unused]] Doubles AllDoubles(double value) { return _mm256_set1_pd(value); }

// |sin x| of four doubles, |x| < kSineReach, to some 1e-11 of itself.
[[gnu::always_inline]] inline Doubles AbsSineDoubles(Doubles x) {
  // |sin x| = |sin(x - m pi)|; pi in three parts, two of 33 bits whose
  // multiples by m are exact, and the rest.
  const Doubles m = _mm256_round_pd(_mm256_mul_pd(x, AllDoubles(0x1.45f306dc9c883p-2)),
                                    _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  Doubles r = _mm256_sub_pd(x, _mm256_mul_pd(m, AllDoubles(0x1.921fb544p+1)));
  r = _mm256_sub_pd(r, _mm256_mul_pd(m, AllDoubles(0x1.0b4611a6p-33)));
  r = _mm256_sub_pd(r, _mm256_mul_pd(m, AllDoubles(0x1.3198a2e037073p-68)));
  // The Taylor series to r^15: within a quarter turn either way the terms
  // left out are below 1e-11 of the sine.
  static constexpr double kTerms[] = {1.0,
                                      -1.0 / 6.0,
                                      1.0 / 120.0,
                                      -1.0 / 5040.0,
                                      1.0 / 362880.0,
                                      -1.0 / 39916800.0,
                                      1.0 / 6227020800.0,
                                      -1.0 / 1307674368000.0};
  // In pairs and pairs of pairs, so that the steps wait on few others.
  const Doubles r2 = _mm256_mul_pd(r, r);
  const Doubles r4 = _mm256_mul_pd(r2, r2);
  const Doubles r8 = _mm256_mul_pd(r4, r4);
  auto pair = [&](int i) {
    return _mm256_add_pd(AllDoubles(kTerms[i]), _mm256_mul_pd(AllDoubles(kTerms[i + 1]), r2));
  };
  const Doubles low = _mm256_add_pd(pair(0), _mm256_mul_pd(r4, pair(2)));
  const Doubles high = _mm256_add_pd(pair(4), _mm256_mul_pd(r4, pair(6)));
  const Doubles sum = _mm256_add_pd(low, _mm256_mul_pd(r8, high));
  return _mm256_andnot_pd(AllDoubles(-0.0), _mm256_mul_pd(r, sum));
}

// The four floats nearest to the doubles, and the lanes whose double lies
// clear of the midway to either neighbour.
[[gnu::always_inline]] inline __m128 NearestFloats(Doubles exact, Doubles* clear) {
  const __m128 nearest = _mm256_cvtpd_ps(exact);
  // The step below a positive float is its distance to the float whose
  // bits are one less; at a power of two it is the smaller of the two.
  const __m128 below =
      _mm_castsi128_ps(_mm_sub_epi32(_mm_castps_si128(nearest), _mm_set1_epi32(1)));
  const Doubles step = _mm256_sub_pd(_mm256_cvtps_pd(nearest), _mm256_cvtps_pd(below));
  const Doubles off =
      _mm256_andnot_pd(AllDoubles(-0.0), _mm256_sub_pd(exact, _mm256_cvtps_pd(nearest)));
  *clear = _mm256_cmp_pd(off, _mm256_mul_pd(step, AllDoubles(kClearOfMidway)), _CMP_LT_OQ);
  return nearest;
}

// The floats nearest to exact(x) of eight floats x, taken in double
// precision four at a time, and in *clear the lanes whose double lies clear
// of the midway to either neighbour.
template <class Exact>
[[gnu::always_inline]] inline Floats NearestOfEight(Floats x, Exact exact, int* clear) {
  Doubles lowClear, highClear;
  const __m128 low = NearestFloats(exact(_mm256_cvtps_pd(_mm256_castps256_ps128(x))), &lowClear);
  const __m128 high =
      NearestFloats(exact(_mm256_cvtps_pd(_mm256_extractf128_ps(x, 1))), &highClear);
  *clear = _mm256_movemask_pd(lowClear) | _mm256_movemask_pd(highClear) << 4;
  return _mm256_set_m128(high, low);
}

// The values, with the lanes in left taken instead from the library: f
// of the places x. They go in one by one from a register: a whole load
// of single stores would wait on them.
template <class Library>
[[gnu::always_inline]] inline Floats FromLibrary(Floats values, Floats x, int left, Library f) {
  alignas(32) float places[8];
  _mm256_store_ps(places, x);
  const Ints lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (; left != 0; left &= left - 1) {
    const int k = __builtin_ctz(static_cast<unsigned>(left));
    const Floats at = _mm256_castsi256_ps(_mm256_cmpeq_epi32(lane, All(k)));
    values = _mm256_blendv_ps(values, All(f(places[k])), at);
  }
  return values;
}

// All bits set in the lanes of the mask.
[[gnu::always_inline]] inline Floats LaneMask(int lanes) {
  const Ints lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  return _mm256_castsi256_ps(_mm256_cmpgt_epi32(
      _mm256_and_si256(All(lanes), _mm256_sllv_epi32(All(1), lane)), _mm256_setzero_si256()));
}

// std::fabs(std::sin(x)) lane by lane, for the lanes in the mask; the
// others are 0.
[[gnu::always_inline]] inline Floats AbsSines(Floats x, int lanes) {
  const Floats within = _mm256_cmp_ps(_mm256_andnot_ps(All(-0.0f), x), All(kSineReach), _CMP_LT_OQ);
  // Lanes out of reach are reduced from 0 and then left to the library.
  const Floats reduced = _mm256_and_ps(x, within);
  int clear = 0;
  const Floats nearest = NearestOfEight(
      reduced, [](Doubles v) { return AbsSineDoubles(v); }, &clear);
  clear &= _mm256_movemask_ps(within);
  const Floats sines = _mm256_and_ps(nearest, LaneMask(lanes));
  return FromLibrary(sines, x, lanes & ~clear,
                     [](float place) { return std::fabs(std::sin(place)); });
}

}  // namespace
