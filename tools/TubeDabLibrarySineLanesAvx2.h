#pragma once
// |sin x| of eight floats by the C library's own steps: the system's sinf
// on processors with FMA widens x to double, reduces it by pi / 2 (by a
// product with 2 / pi, or from the bits of 4 / pi beyond 120), takes a
// short polynomial with fused steps and rounds it to float. The same steps
// in lanes give its floats bit for bit, the lanes that would want the slow
// settling of the midway included. Include only in files compiled with
// AVX2 and FMA enabled, and call only where TubeLibraryStepsHold holds.
#include <cstdint>

#include "tools/base/LanesAvx2.h"

namespace {

// 4 / pi in bits, as the library reads 96 of them from any of the first
// sixteen words.
alignas(32) constexpr uint32_t kFourOverPiBits[24] = {
    0x000000a2, 0x0000a2f9, 0x00a2f983, 0xa2f9836e, 0xf9836e4e, 0x836e4e44, 0x6e4e4415, 0x4e441529,
    0x441529fc, 0x1529fc27, 0x29fc2757, 0xfc2757d1, 0x2757d1f5, 0x57d1f534, 0xd1f534dd, 0xf534ddc0,
    0x34ddc0db, 0xddc0db62, 0xc0db6295, 0xdb629599, 0x6295993c, 0x95993c43, 0x993c4390, 0x3c439041};
// 2 / pi times 2^24, pi / 2, and pi / 2^62.
constexpr double kTwoOverPiScaled = 0x1.45f306dc9c883p+23;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kPiOver2To62 = 0x1.921fb54442d18p-62;
// The polynomials, the sine's odd, the cosine's even.
constexpr double kSine1 = -0x1.555545995a603p-3, kSine2 = 0x1.1107605230bc4p-7,
                 kSine3 = -0x1.994eb3774cf24p-13;
constexpr double kCosine0 = 0x1.0p+0, kCosine1 = -0x1.ffffffd0c621cp-2,
                 kCosine2 = 0x1.55553e1068f19p-5, kCosine3 = -0x1.6c087e89a359dp-10,
                 kCosine4 = 0x1.99343027bf8c3p-16;
// The top 12 bits of |x| (sign off) up to which x is its own sine (below
// 2^-12), and up to which x is reduced by the product (below 120).
constexpr int kOwnSineTop = 0x397;
constexpr int kNearTop = 0x42e;
// Up to here x is finite.
constexpr int kFiniteTop = 0x7f7;

[[gnu::always_inline]] inline __m256d Both(double value) { return _mm256_set1_pd(value); }

// The words of 4 / pi that eight x far from 0 take, and their mantissas
// shifted as the library shifts them.
struct SFarWords {
  Ints mantissa;
  Ints words[3];  // from the word at x's exponent, 4 and 8 words on
};
[[gnu::always_inline]] inline SFarWords FarWords(Ints bits) {
  SFarWords far;
  const Ints at = _mm256_and_si256(_mm256_srli_epi32(bits, 26), All(15));
  const Ints shift = _mm256_and_si256(_mm256_srli_epi32(bits, 23), All(7));
  far.mantissa = _mm256_sllv_epi32(
      _mm256_or_si256(_mm256_and_si256(bits, All(0x7fffff)), All(0x800000)), shift);
  // Word at + 4k of the table for k = 0, 1, 2 by permutes of the sixteen
  // words from the k-th on: the eight at + 4k lies in is told by bit 3 of
  // at, moved to the sign for the blend. Far places below 2^65 all read
  // the first eight (the near ones take no words).
  const Floats upper = _mm256_castsi256_ps(_mm256_slli_epi32(at, 28));
  const Ints top = _mm256_and_si256(_mm256_srli_epi32(bits, 20), All(0x7ff));
  const bool firstEights =
      _mm256_movemask_ps(
          _mm256_and_ps(upper, _mm256_castsi256_ps(_mm256_cmpgt_epi32(top, All(kNearTop))))) == 0;
  for (int k = 0; k < 3; ++k) {
    const auto* from = reinterpret_cast<const Ints*>(kFourOverPiBits + 4 * k);
    const Ints first = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(from), at);
    if (firstEights) {
      far.words[k] = first;
      continue;
    }
    const Ints second = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(from + 1), at);
    far.words[k] = _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(first), _mm256_castsi256_ps(second), upper));
  }
  return far;
}

// The lanes of one parity of the eight (0 the even ones, 1 the odd), each
// in the low half of a 64-bit lane, as the 32-bit products read them; the
// steps stay within 128-bit halves.
[[gnu::always_inline]] inline __m256i OfParity(Ints v, int parity) {
  return parity == 0 ? v : _mm256_srli_epi64(v, 32);
}

// x - n pi / 2 and n of the four x of one parity far from 0, from the 96
// bits of 4 / pi that matter at x's exponent, in 64-bit integer steps.
[[gnu::always_inline]] inline __m256d FarReduced(const SFarWords& far, int parity, __m256i* n) {
  const __m256i m = OfParity(far.mantissa, parity);
  const __m256i high = _mm256_slli_epi64(_mm256_mul_epu32(m, OfParity(far.words[0], parity)), 32);
  const __m256i low = _mm256_srli_epi64(_mm256_mul_epu32(m, OfParity(far.words[2], parity)), 32);
  const __m256i sum = _mm256_add_epi64(_mm256_or_si256(high, low),
                                       _mm256_mul_epu32(m, OfParity(far.words[1], parity)));
  const __m256i rounded = _mm256_add_epi64(sum, _mm256_set1_epi64x(1LL << 61));
  *n = _mm256_srli_epi64(rounded, 62);
  const __m256i left = _mm256_sub_epi64(
      sum,
      _mm256_and_si256(rounded, _mm256_set1_epi64x(static_cast<long long>(0xC000000000000000ull))));
  // The signed 64-bit value as a double, rounded once: its signed high half
  // and unsigned low half are exact, each made from its bits under 2^52's
  // exponent, and their sum rounds.
  const __m256i word = _mm256_set1_epi64x(0xFFFFFFFFLL);
  const __m256i exponent = _mm256_set1_epi64x(0x4330000000000000LL);
  const __m256i signedHigh = _mm256_xor_si256(_mm256_shuffle_epi32(left, _MM_SHUFFLE(3, 3, 1, 1)),
                                              _mm256_set1_epi64x(0x80000000LL));
  const __m256d highHalves = _mm256_sub_pd(
      _mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(signedHigh, word), exponent)),
      Both(0x1.0p52 + 0x1.0p31));
  const __m256d lowHalves = _mm256_sub_pd(
      _mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(left, word), exponent)), Both(0x1.0p52));
  const __m256d value = _mm256_add_pd(_mm256_mul_pd(highHalves, Both(0x1.0p32)), lowHalves);
  return _mm256_mul_pd(value, Both(kPiOver2To62));
}

// sin x of the four finite x of one parity (their near lanes' mask given
// in 64 bits, and x widened where any is near), up to its sign, rounded to
// float as the library rounds it.
[[gnu::always_inline]] inline __m128 LibrarySinesOfParity(const SFarWords& far, int parity,
                                                          __m256i near, int nearLanes,
                                                          __m256d wide) {
  __m256d reduced = _mm256_setzero_pd();
  __m256i n = _mm256_setzero_si256();
  if (nearLanes != 0) {
    const __m128i turns = _mm_srai_epi32(
        _mm_add_epi32(_mm256_cvttpd_epi32(_mm256_mul_pd(wide, Both(kTwoOverPiScaled))),
                      _mm_set1_epi32(0x800000)),
        24);
    reduced = _mm256_fnmadd_pd(_mm256_cvtepi32_pd(turns), Both(kHalfPi), wide);
    n = _mm256_cvtepi32_epi64(turns);
  }
  if (nearLanes != 0xF) {
    __m256i farTurns;
    const __m256d farReduced = FarReduced(far, parity, &farTurns);
    reduced = _mm256_blendv_pd(farReduced, reduced, _mm256_castsi256_pd(near));
    n = _mm256_blendv_epi8(farTurns, n, near);
  }
  // The sine's polynomial for an even quarter turn, the cosine's for an
  // odd one; the sign left to the caller's |.|.
  const __m256d x2 = _mm256_mul_pd(reduced, reduced);
  const __m256d x3 = _mm256_mul_pd(x2, reduced);
  const __m256d sine =
      _mm256_fmadd_pd(_mm256_fmadd_pd(x2, Both(kSine3), Both(kSine2)), _mm256_mul_pd(x3, x2),
                      _mm256_fmadd_pd(x3, Both(kSine1), reduced));
  const __m256d x4 = _mm256_mul_pd(x2, x2);
  const __m256d cosine = _mm256_fmadd_pd(
      _mm256_fmadd_pd(x2, Both(kCosine4), Both(kCosine3)), _mm256_mul_pd(x2, x4),
      _mm256_fmadd_pd(x4, Both(kCosine2), _mm256_fmadd_pd(x2, Both(kCosine1), Both(kCosine0))));
  const __m256i odd =
      _mm256_cmpeq_epi64(_mm256_and_si256(n, _mm256_set1_epi64x(1)), _mm256_set1_epi64x(1));
  return _mm256_cvtpd_ps(_mm256_blendv_pd(sine, cosine, _mm256_castsi256_pd(odd)));
}

// std::fabs(std::sin(x)) of eight floats by the library's steps, and in
// *finite the lanes they hold for (the others, infinities and NaNs, are
// left to the library). The even lanes and the odd ones are taken apart.
[[gnu::always_inline]] inline Floats LibraryAbsSines(Floats x, int* finite) {
  const Ints top = _mm256_and_si256(_mm256_srli_epi32(_mm256_castps_si256(x), 20), All(0x7ff));
  *finite = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(All(kFiniteTop + 1), top)));
  const SFarWords far = FarWords(_mm256_castps_si256(x));
  const Ints near = _mm256_cmpgt_epi32(All(kNearTop + 1), top);
  const __m256i nearEven = _mm256_shuffle_epi32(near, _MM_SHUFFLE(2, 2, 0, 0));
  const __m256i nearOdd = _mm256_shuffle_epi32(near, _MM_SHUFFLE(3, 3, 1, 1));
  const int nearLanes = _mm256_movemask_ps(_mm256_castsi256_ps(near));
  // Widened only where a lane is near, even lanes first.
  __m256d wideEven = _mm256_setzero_pd(), wideOdd = _mm256_setzero_pd();
  if (nearLanes != 0) {
    const Floats parted = _mm256_permutevar8x32_ps(x, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    wideEven = _mm256_cvtps_pd(_mm256_castps256_ps128(parted));
    wideOdd = _mm256_cvtps_pd(_mm256_extractf128_ps(parted, 1));
  }
  const __m128 even = LibrarySinesOfParity(
      far, 0, nearEven, _mm256_movemask_pd(_mm256_castsi256_pd(nearEven)), wideEven);
  const __m128 odd = LibrarySinesOfParity(
      far, 1, nearOdd, _mm256_movemask_pd(_mm256_castsi256_pd(nearOdd)), wideOdd);
  const Floats sines = _mm256_set_m128(_mm_unpackhi_ps(even, odd), _mm_unpacklo_ps(even, odd));
  // Below 2^-12 x is its own sine.
  const Ints own = _mm256_cmpgt_epi32(All(kOwnSineTop + 1), top);
  return _mm256_andnot_ps(All(-0.0f), Select(own, x, sines));
}

}  // namespace
