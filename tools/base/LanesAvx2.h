#pragma once
// The eight-lane float and integer steps the tools' AVX2 forms share.
// Include only in files compiled with AVX2 enabled. The steps are local to
// each such file, so that no copy compiled for AVX2 can stand in for a
// function of a file compiled without it.
#include <immintrin.h>

#include <cstdint>

namespace {

using Floats = __m256;
using Ints = __m256i;

[[maybe_unused]] Floats All(float value) { return _mm256_set1_ps(value); }
[[maybe_unused]] Ints All(int value) { return _mm256_set1_epi32(value); }
[[maybe_unused]] Ints Clamp(Ints v, int low, int high) {
  return _mm256_min_epi32(_mm256_max_epi32(v, All(low)), All(high));
}
// To the nearest, halves to even, as the cell rounding does in range.
[[maybe_unused]] Ints Round(Floats v) { return _mm256_cvtps_epi32(v); }
[[maybe_unused]] Floats ToFloat(Ints v) { return _mm256_cvtepi32_ps(v); }
[[maybe_unused]] Ints Select(Ints when, Ints yes, Ints no) {
  return _mm256_blendv_epi8(no, yes, when);
}
[[maybe_unused]] Floats Select(Ints when, Floats yes, Floats no) {
  return _mm256_blendv_ps(no, yes, _mm256_castsi256_ps(when));
}
[[maybe_unused]] Floats Select(Floats when, Floats yes, Floats no) {
  return _mm256_blendv_ps(no, yes, when);
}

// n / d for every unsigned n and a constant d, as the compiler divides: the
// high half of n x kMagic shifted by kShift more (20: 0xCCCCCCCD and 4,
// 3: 0xAAAAAAAB and 1).
template <uint32_t kMagic, int kShift>
[[maybe_unused]] Ints DividedBy(Ints n) {
  const Ints m = _mm256_set1_epi64x(kMagic);
  const Ints even = _mm256_srli_epi64(_mm256_mul_epu32(n, m), 32 + kShift);
  const Ints odd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(n, 32), m), 32 + kShift);
  return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}
[[maybe_unused]] Ints Per20(Ints n) { return DividedBy<0xCCCCCCCDu, 4>(n); }
[[maybe_unused]] Ints Per3(Ints n) { return DividedBy<0xAAAAAAABu, 1>(n); }

// The entries of a table at the indexes of the lanes inside; the others
// read the first entry, which their callers never use. Eight plain reads
// take fewer steps than a gather.
[[gnu::always_inline]] inline Floats EntriesOfInside(const float* table, Ints index, Ints inside) {
  const Ints at = _mm256_and_si256(index, inside);
  const __m128i low = _mm256_castsi256_si128(at), high = _mm256_extracti128_si256(at, 1);
  // Two indexes a word, the first in the low half.
  const uint64_t a = static_cast<uint64_t>(_mm_cvtsi128_si64(low));
  const uint64_t b = static_cast<uint64_t>(_mm_extract_epi64(low, 1));
  const uint64_t c = static_cast<uint64_t>(_mm_cvtsi128_si64(high));
  const uint64_t d = static_cast<uint64_t>(_mm_extract_epi64(high, 1));
  const auto first = [&](uint64_t pair) { return table[static_cast<uint32_t>(pair)]; };
  const auto second = [&](uint64_t pair) { return table[pair >> 32]; };
  return _mm256_setr_ps(first(a), second(a), first(b), second(b), first(c), second(c), first(d),
                        second(d));
}

}  // namespace
