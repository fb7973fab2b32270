#pragma once
// Both heads' sample quantities side by side, for the forms of
// CNibPaintSums::Build; internal to each unit that includes it, as the AVX2
// unit compiles it with other instructions.
#include <emmintrin.h>

#include "tools/base/NibPaintSums.h"

namespace {

// Both heads' sample i, the newer in lane 0 and the older in lane 1 of each
// quantity (lanes 2 and 3 are not used).
struct SSamplePair {
  __m128i quantities[CNibPaintSums::kQuantities];
  // Non-zero in a lane whose sample holds paint beyond the limits.
  __m128i outside;

  SSamplePair(const SPaintSample& newer, const SPaintSample& older) {
    const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&newer));
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&older));
    // Colours and depth words; shines and metallics.
    const __m128i words = _mm_unpacklo_epi32(n, o);
    const __m128i bytes = _mm_unpackhi_epi32(n, o);
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i alpha = _mm_srli_epi32(words, 24);
    const __m128i held = _mm_andnot_si128(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()),
                                          _mm_set1_epi32(-1));
    const __m128i depth = _mm_and_si128(_mm_srli_si128(words, 8), _mm_set1_epi32(0xFFFF));
    const __m128i shine = bytes;
    const __m128i metallic = _mm_srli_si128(bytes, 8);
    // Products of a byte and a byte fit 16 bits; of a byte and a depth
    // within the limit, the 16-bit multiply-add of the low halves.
    auto times = [&](__m128i channel) { return _mm_mullo_epi16(alpha, channel); };
    quantities[0] = alpha;
    quantities[1] = times(_mm_and_si128(_mm_srli_epi32(words, 16), byte));
    quantities[2] = times(_mm_and_si128(_mm_srli_epi32(words, 8), byte));
    quantities[3] = times(_mm_and_si128(words, byte));
    quantities[4] = _mm_madd_epi16(alpha, depth);
    quantities[5] = _mm_and_si128(held, shine);
    quantities[6] = _mm_and_si128(held, metallic);
    quantities[7] = _mm_set1_epi32(1);
    const __m128i beyond = _mm_or_si128(
        _mm_andnot_si128(byte, _mm_or_si128(shine, metallic)),
        _mm_andnot_si128(_mm_set1_epi32(static_cast<int>(CNibPaintSums::kDepthLimit)), depth));
    outside = _mm_and_si128(held, beyond);
  }
};

}  // namespace
