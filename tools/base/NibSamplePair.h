#pragma once
// Both heads' sample quantities side by side, for the forms of
// CNibPaintSums::Build; internal to each unit that includes it, as the AVX2
// unit compiles it with other instructions.
#include <immintrin.h>

#include "tools/base/NibPaintSums.h"

namespace {

// The steps of the pairs on SSE2 words (one sample of each head) and, in a
// unit compiled with AVX2, on AVX2 words (two samples of each head, one in
// each half): the same steps, half by half.
[[maybe_unused]] __m128i LowWords(__m128i a, __m128i b) { return _mm_unpacklo_epi32(a, b); }
[[maybe_unused]] __m128i HighWords(__m128i a, __m128i b) { return _mm_unpackhi_epi32(a, b); }
[[maybe_unused]] __m128i ShiftedRight(__m128i v, int bits) {
  return _mm_srl_epi32(v, _mm_cvtsi32_si128(bits));
}
[[maybe_unused]] __m128i UpperHalf(__m128i v) { return _mm_srli_si128(v, 8); }
[[maybe_unused]] __m128i And(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
[[maybe_unused]] __m128i AndNot(__m128i a, __m128i b) { return _mm_andnot_si128(a, b); }
[[maybe_unused]] __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
[[maybe_unused]] __m128i Equal(__m128i a, __m128i b) { return _mm_cmpeq_epi32(a, b); }
[[maybe_unused]] __m128i Times16(__m128i a, __m128i b) { return _mm_mullo_epi16(a, b); }
[[maybe_unused]] __m128i TimesAdded16(__m128i a, __m128i b) { return _mm_madd_epi16(a, b); }
// Every word value, in words of like's kind.
[[maybe_unused]] __m128i Every(__m128i /*like*/, int value) { return _mm_set1_epi32(value); }
#ifdef __AVX2__
[[maybe_unused]] __m256i LowWords(__m256i a, __m256i b) { return _mm256_unpacklo_epi32(a, b); }
[[maybe_unused]] __m256i HighWords(__m256i a, __m256i b) { return _mm256_unpackhi_epi32(a, b); }
[[maybe_unused]] __m256i ShiftedRight(__m256i v, int bits) {
  return _mm256_srl_epi32(v, _mm_cvtsi32_si128(bits));
}
[[maybe_unused]] __m256i UpperHalf(__m256i v) { return _mm256_srli_si256(v, 8); }
[[maybe_unused]] __m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
[[maybe_unused]] __m256i AndNot(__m256i a, __m256i b) { return _mm256_andnot_si256(a, b); }
[[maybe_unused]] __m256i Or(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
[[maybe_unused]] __m256i Equal(__m256i a, __m256i b) { return _mm256_cmpeq_epi32(a, b); }
[[maybe_unused]] __m256i Times16(__m256i a, __m256i b) { return _mm256_mullo_epi16(a, b); }
[[maybe_unused]] __m256i TimesAdded16(__m256i a, __m256i b) { return _mm256_madd_epi16(a, b); }
[[maybe_unused]] __m256i Every(__m256i /*like*/, int value) { return _mm256_set1_epi32(value); }
#endif

// Both heads' samples, the newer's words in n and the older's in o (a
// sample in each 16 bytes): per 16 bytes of each quantity, the newer's in
// word 0 and the older's in word 1 (words 2 and 3 are not used), and in
// outside non-zero words where a sample holds paint beyond the limits.
template <class Words>
[[gnu::always_inline]] inline void PairQuantities(Words n, Words o, Words quantities[CNibPaintSums::kQuantities],
                    Words* outside) {
  auto every = [&](int value) { return Every(n, value); };
  // Colours and depth words; shines and metallics.
  const Words words = LowWords(n, o);
  const Words bytes = HighWords(n, o);
  const Words byte = every(0xFF);
  const Words alpha = ShiftedRight(words, 24);
  const Words held = AndNot(Equal(alpha, every(0)), every(-1));
  const Words depth = And(UpperHalf(words), every(0xFFFF));
  const Words shine = bytes;
  const Words metallic = UpperHalf(bytes);
  // Products of a byte and a byte fit 16 bits; of a byte and a depth
  // within the limit, the 16-bit multiply-add of the low halves.
  auto times = [&](Words channel) { return Times16(alpha, channel); };
  quantities[0] = alpha;
  quantities[1] = times(And(ShiftedRight(words, 16), byte));
  quantities[2] = times(And(ShiftedRight(words, 8), byte));
  quantities[3] = times(And(words, byte));
  quantities[4] = TimesAdded16(alpha, depth);
  quantities[5] = And(held, shine);
  quantities[6] = And(held, metallic);
  quantities[7] = every(1);
  const Words beyond = Or(AndNot(byte, Or(shine, metallic)),
                          AndNot(every(static_cast<int>(CNibPaintSums::kDepthLimit)), depth));
  *outside = And(held, beyond);
}

// Both heads' sample i, the newer in lane 0 and the older in lane 1 of each
// quantity (lanes 2 and 3 are not used).
struct SSamplePair {
  __m128i quantities[CNibPaintSums::kQuantities];
  // Non-zero in a lane whose sample holds paint beyond the limits.
  __m128i outside;

  SSamplePair(const SPaintSample& newer, const SPaintSample& older) {
    PairQuantities(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&newer)),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(&older)), quantities, &outside);
  }
};

}  // namespace
