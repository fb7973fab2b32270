#pragma once
// The body of BlendBothHeadsAvx2, inline for the AVX2 units that blend many
// cells in a row; include it only in units compiled for AVX2.
#include <immintrin.h>

#include <cstdint>

#include "tools/base/NibAverageAvx2.h"

namespace nib_average_avx2 {

// Four of the sums' quantities of both heads to a register, in their
// order: alpha, red | green, blue | depth, shine | metallic, weight.
[[gnu::always_inline]] inline __m256d Quantities(const CNibPaintSums::STerms& terms, int k) {
  return _mm256_load_pd(terms.pairs[2 * k]);
}

// Lanes [a newer, a older, b newer, b older] and [c newer, c older, ...]
// to [a, c, b, d], each moved from the newer toward the older by u.
[[gnu::always_inline]] inline __m256d Blend(__m256d x, __m256d y, __m256d u) {
  const __m256d n = _mm256_unpacklo_pd(x, y);
  const __m256d o = _mm256_unpackhi_pd(x, y);
  return _mm256_add_pd(n, _mm256_mul_pd(u, _mm256_sub_pd(o, n)));
}

[[gnu::always_inline]] inline uint32_t Clamped(int32_t value, int32_t most) {
  return static_cast<uint32_t>(value < 0 ? 0 : value > most ? most : value);
}

}  // namespace nib_average_avx2

// The blended paint of a cell: its colour, the depth, the shine (even) and
// the metallic value.
struct SBlendedNibPaint {
  uint32_t colour, depth, shine, metallic;
};

// Both heads' quantities summed over the span, four of them to a register
// in the order of Quantities: written out register by register, so that the
// sums stay in registers.
struct SSpanSums {
  __m256d q0, q1, q2, q3;
};

[[gnu::always_inline]] inline SSpanSums SumSpan(const CNibPaintSums& sums,
                                                const SSpanSamples& span) {
  using namespace nib_average_avx2;
  auto weighted = [&](int i, float weight) {
    const CNibPaintSums::STerms& terms = sums.Sample(i);
    const __m256d w = _mm256_set1_pd(static_cast<double>(weight));
    return SSpanSums{_mm256_mul_pd(Quantities(terms, 0), w), _mm256_mul_pd(Quantities(terms, 1), w),
                     _mm256_mul_pd(Quantities(terms, 2), w),
                     _mm256_mul_pd(Quantities(terms, 3), w)};
  };
  SSpanSums sum = weighted(span.before, span.beforeWeight);
  if (span.end > span.first) {
    const CNibPaintSums::STerms& low = sums.UpTo(span.first);
    const CNibPaintSums::STerms& high = sums.UpTo(span.end);
    auto run = [&](int k) { return _mm256_sub_pd(Quantities(high, k), Quantities(low, k)); };
    sum = {_mm256_add_pd(sum.q0, run(0)), _mm256_add_pd(sum.q1, run(1)),
           _mm256_add_pd(sum.q2, run(2)), _mm256_add_pd(sum.q3, run(3))};
  }
  const SSpanSums last = weighted(span.last, span.lastWeight);
  return {_mm256_add_pd(sum.q0, last.q0), _mm256_add_pd(sum.q1, last.q1),
          _mm256_add_pd(sum.q2, last.q2), _mm256_add_pd(sum.q3, last.q3)};
}

// The alphas and weights of both heads over the span, each twice, for
// the divisions of the averages; false unless both heads hold paint there.
[[gnu::always_inline]] inline bool HeldSpan(const SSpanSums& sum, __m256d* alpha, __m256d* count) {
  const __m256d zero = _mm256_setzero_pd();
  *alpha = _mm256_permute4x64_pd(sum.q0, _MM_SHUFFLE(1, 0, 1, 0));
  *count = _mm256_permute4x64_pd(sum.q3, _MM_SHUFFLE(3, 2, 3, 2));
  const __m256d held = _mm256_and_pd(_mm256_cmp_pd(*alpha, zero, _CMP_NEQ_UQ),
                                     _mm256_cmp_pd(*count, zero, _CMP_NEQ_UQ));
  return _mm256_movemask_pd(held) == 0xF;
}

// The blended colour: alpha over the weights and the colour channels over
// alpha, moved from the newer head toward the older by u, each channel held
// to a byte.
[[gnu::always_inline]] inline uint32_t BlendedColour(__m256d q0, __m256d q1, __m256d alpha,
                                                     __m256d count, __m256d u) {
  using namespace nib_average_avx2;
  // [alpha, green, red, blue].
  const __m128i colour = _mm_cvtps_epi32(_mm256_cvtpd_ps(
      Blend(_mm256_div_pd(q0, _mm256_blend_pd(count, alpha, 0xC)), _mm256_div_pd(q1, alpha), u)));
  // Blue, green, red, alpha, each held to a byte.
  const __m128i argb = _mm_shuffle_epi32(colour, _MM_SHUFFLE(0, 2, 1, 3));
  const __m128i words = _mm_packs_epi32(argb, argb);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

[[gnu::always_inline]] inline bool BlendBothHeadsInline(const CNibPaintSums& sums,
                                                        const SSpanSamples& span, float newWeight,
                                                        SBlendedNibPaint* paint) {
  using namespace nib_average_avx2;
  const SSpanSums sum = SumSpan(sums, span);
  __m256d alpha, count;
  if (!HeldSpan(sum, &alpha, &count)) return false;
  const __m256d u = _mm256_set1_pd(1.0 - newWeight);
  paint->colour = BlendedColour(sum.q0, sum.q1, alpha, count, u);
  // The depth over alpha, shine and metallic over the weights: [depth,
  // metallic, shine, -].
  const __m128i rest = _mm_cvtps_epi32(_mm256_cvtpd_ps(Blend(
      _mm256_div_pd(sum.q2, _mm256_blend_pd(alpha, count, 0xC)), _mm256_div_pd(sum.q3, count), u)));
  paint->depth = (paint->colour >> 24) != 0 ? Clamped(_mm_cvtsi128_si32(rest), 0xFFFF) : 0;
  paint->shine = Clamped(_mm_extract_epi32(rest, 2), 255) & 0xFEu;
  paint->metallic = Clamped(_mm_extract_epi32(rest, 1), 255);
  return true;
}

// A span's samples with their weights in double precision, as the sums
// take them; the weights' total, which is what either head's count adds to
// over the span, the same exact sum; and the older head's share, one less
// the newer's weight.
struct SSpanWeights {
  int before, first, end, last;
  double beforeWeight, lastWeight, total, older;
};

// BlendBothHeadsInline's colour alone, for a reader that takes nothing
// else of the paint: only the alpha and colour sums are read.
[[gnu::always_inline]] inline bool BlendBothHeadsColourInline(const CNibPaintSums& sums,
                                                              const SSpanWeights& span,
                                                              uint32_t* colour) {
  using namespace nib_average_avx2;
  auto weighted = [&](int i, double weight, int k) {
    return _mm256_mul_pd(Quantities(sums.Sample(i), k), _mm256_set1_pd(weight));
  };
  __m256d q0 = weighted(span.before, span.beforeWeight, 0);
  __m256d q1 = weighted(span.before, span.beforeWeight, 1);
  if (span.end > span.first) {
    const CNibPaintSums::STerms& low = sums.UpTo(span.first);
    const CNibPaintSums::STerms& high = sums.UpTo(span.end);
    q0 = _mm256_add_pd(q0, _mm256_sub_pd(Quantities(high, 0), Quantities(low, 0)));
    q1 = _mm256_add_pd(q1, _mm256_sub_pd(Quantities(high, 1), Quantities(low, 1)));
  }
  q0 = _mm256_add_pd(q0, weighted(span.last, span.lastWeight, 0));
  q1 = _mm256_add_pd(q1, weighted(span.last, span.lastWeight, 1));
  const __m256d alpha = _mm256_permute4x64_pd(q0, _MM_SHUFFLE(1, 0, 1, 0));
  const int held = _mm256_movemask_pd(_mm256_cmp_pd(alpha, _mm256_setzero_pd(), _CMP_NEQ_UQ));
  if (held != 0xF || span.total == 0.0) return false;
  *colour = BlendedColour(q0, q1, alpha, _mm256_set1_pd(span.total), _mm256_set1_pd(span.older));
  return true;
}
