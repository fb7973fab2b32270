// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it.
#include <immintrin.h>

#include "tools/PenInkAlphas.h"
#include "tools/base/LanesAvx2.h"

namespace {

// Samples i..i + 7 of a head: their colours, loaded whole, as gathered
// words come slowly.
Ints Colours(const SPaintSample* head, int i) {
  static_assert(sizeof(SPaintSample) == 4 * sizeof(int32_t));
  auto two = [&](int k) { return _mm256_loadu_si256(reinterpret_cast<const Ints*>(head + i + k)); };
  // Samples 0, 2, 4, 6 in the low half and 1, 3, 5, 7 in the high half.
  const Ints colours = _mm256_unpacklo_epi64(_mm256_unpacklo_epi32(two(0), two(2)),
                                             _mm256_unpacklo_epi32(two(4), two(6)));
  return _mm256_permutevar8x32_epi32(colours, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// The running sums of the lanes, each lane the sum of itself and those
// below it.
Ints Running(Ints v) {
  v = _mm256_add_epi32(v, _mm256_slli_si256(v, 4));
  v = _mm256_add_epi32(v, _mm256_slli_si256(v, 8));
  const Ints lowHalfSum = _mm256_permutevar8x32_epi32(v, All(3));
  return _mm256_add_epi32(
      v, _mm256_and_si256(lowHalfSum, _mm256_setr_epi32(0, 0, 0, 0, -1, -1, -1, -1)));
}

}  // namespace

void SPenInkAlphas::Build(const SPaintSample* older, const SPaintSample* newer) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  static_assert(kSamples % 8 == 0);
  rgb = newer[0].colour & 0xFFFFFFu;
  const Ints rgbOf = All(0xFFFFFF), first = All(static_cast<int>(rgb));
  Ints apart = _mm256_setzero_si256(), sum = _mm256_setzero_si256();
  upTo[0] = 0;
  for (int i = 0; i < kSamples; i += 8) {
    const Ints n = Colours(newer, i), o = Colours(older, i);
    apart = _mm256_or_si256(apart,
                            _mm256_or_si256(_mm256_xor_si256(_mm256_and_si256(n, rgbOf), first),
                                            _mm256_xor_si256(_mm256_and_si256(o, rgbOf), first)));
    const Ints alphas =
        _mm256_or_si256(_mm256_slli_epi32(_mm256_srli_epi32(o, 24), 16), _mm256_srli_epi32(n, 24));
    _mm256_storeu_si256(reinterpret_cast<Ints*>(of + i), alphas);
    sum = _mm256_add_epi32(Running(alphas), _mm256_permutevar8x32_epi32(sum, All(7)));
    _mm256_storeu_si256(reinterpret_cast<Ints*>(upTo + i + 1), sum);
  }
  ready = _mm256_testz_si256(apart, apart) != 0;
}
