// Compiled with AVX2 and FMA enabled (see CMakeLists.txt): only called
// where the processor has both. Only the gamma polynomials fuse their steps; the
// float steps of the other modes must round as the scalar forms do, so the
// compiler fuses nothing itself.

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "paint/blend/ChunkLightAvx512.h"
#include "paint/blend/LayerRowHalfWordAvx2.h"
#include "paint/blend/LayerRowModeSteps.h"
#include "paint/blend/PaintLerp.h"
#include "paint/blend/TwinLanes.h"
#include "paint/blend/VectorLanesAvx2.h"

namespace {

using layer_row_steps::HalfWordLinearOf;
using layer_row_steps::HalfWordStepToward;

// Both directions of the gamma table as k[e] * P(m), where 2^e is the
// binade of the value as a float, m its mantissa in [1, 2) and P a
// polynomial of m^gamma, the same for every binade; k holds the rest of the
// power and the scale per binade. A power is smooth over a binade, so a
// short polynomial suffices where one over the whole range would not; the
// coefficients were fitted against the table and are checked against every
// entry (GammaFormulaMatchesTableAvx2). Each binade's factor is picked by
// the low three bits of the float's biased exponent.

// toLinear: 1..255, binades 0..7; factor j is for biased exponent 128 + j
// (mod 8).
constexpr float kToLinearTerms[] = {-0x1.8b5566p-5f, 0x1.50a74ep-2f, 0x1.96f2dcp-1f,
                                    -0x1.54e202p-4f, 0x1.028c88p-7f};
alignas(32) constexpr float kToLinearFactors[8] = {0x1.142364p+0f, 0x1.c0968p+1f,  0x1.6c5ddap+3f,
                                                   0x1.27f528p+5f, 0x1.e0c8dcp+6f, 0x1.8684bap+8f,
                                                   0x1.3d3316p+10f, 0x1.53f75p-2f};

// fromLinear: 16..4095, binades 4..11; factor j is for biased exponent
// 136 + j (mod 8). Below 16 the table's first entries are picked by a byte
// shuffle instead.
constexpr float kFromLinearTerms[] = {0x1.bb6118p-3f,  0x1.15512ep+0f, -0x1.bfd34ep-2f,
                                      0x1.668b86p-3f,  -0x1.56a782p-5f, 0x1.1b62b6p-8f};
alignas(32) constexpr float kFromLinearFactors[8] = {0x1.2c372ep+6f, 0x1.c35894p+6f, 0x1.53473ep+7f,
                                                     0x1.38b594p+3f, 0x1.d62116p+3f, 0x1.6165dp+4f,
                                                     0x1.09a676p+5f, 0x1.8f615ep+5f};

// P(m) in pairs of terms joined by powers of m (Estrin's order), fused
// steps throughout: the chain is about half Horner's, and a row mixes
// enough values that the steps' latency, not their count, sets the pace.
__m256 MantissaOf(__m256 value) {
  const __m256i bits = _mm256_castps_si256(value);
  return _mm256_castsi256_ps(_mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi32(0x007FFFFF)),
                                             _mm256_set1_epi32(0x3F800000)));
}
__m256 Pair(__m256 m, float constant, float linear) {
  return _mm256_fmadd_ps(_mm256_set1_ps(linear), m, _mm256_set1_ps(constant));
}
__m256 PowerOfMantissa(__m256 value, const float (&terms)[5]) {
  const __m256 m = MantissaOf(value);
  const __m256 m2 = _mm256_mul_ps(m, m);
  const __m256 upper = _mm256_fmadd_ps(m2, _mm256_set1_ps(terms[4]), Pair(m, terms[2], terms[3]));
  return _mm256_fmadd_ps(m2, upper, Pair(m, terms[0], terms[1]));
}
__m256 PowerOfMantissa(__m256 value, const float (&terms)[6]) {
  const __m256 m = MantissaOf(value);
  const __m256 m2 = _mm256_mul_ps(m, m);
  const __m256 upper = _mm256_fmadd_ps(m2, Pair(m, terms[4], terms[5]), Pair(m, terms[2], terms[3]));
  return _mm256_fmadd_ps(m2, upper, Pair(m, terms[0], terms[1]));
}

// The linear values of the offset forms are the bits of the float
// 1.5 x 2^23 + v, whose low bits hold v: the last fused step adds the offset
// and rounds to a whole number at once, and a value goes back to a float by
// one subtraction.
constexpr float kOffset = 12582912.0f;
constexpr int kOffsetBits = 0x4B400000;

// k[e] of the value's binade.
__m256 FactorOf(__m256 value, const float (&factors)[8]) {
  const __m256i biased = _mm256_srli_epi32(_mm256_castps_si256(value), 23);
  return _mm256_permutevar8x32_ps(_mm256_load_ps(factors), biased);
}

// k[e] x P(m) rounded to the nearest whole number: as an int, the product
// rounded to a float first, or with the offset added in the one rounding.
template <size_t Count>
[[gnu::always_inline]] inline __m256i Power(__m256 value, const float (&terms)[Count],
                                            const float (&factors)[8]) {
  return _mm256_cvtps_epi32(_mm256_mul_ps(PowerOfMantissa(value, terms), FactorOf(value, factors)));
}
template <size_t Count>
[[gnu::always_inline]] inline __m256i OffsetPower(__m256 value, const float (&terms)[Count],
                                                  const float (&factors)[8]) {
  return _mm256_castps_si256(_mm256_fmadd_ps(PowerOfMantissa(value, terms),
                                             FactorOf(value, factors), _mm256_set1_ps(kOffset)));
}

// The byte that ByteOfLight's formula gives a linear value, computed
// without its roots or the table's lookup: on the line near black by the
// formula's own steps, above it as k[e] x P(m) - 14.025, 255 x (1.055 x
// v^(5/12) - 0.055) with the power split by binade as the gamma's is.
// P is within 2e-6 of m^(5/12), so the value before rounding lies within
// a thousandth of the formula's; where it lies nearer than kLightByteMargin
// to half way between two bytes the lane is unsure, and takes the table's
// byte instead. LightBytePolynomialMatchesFormulaAvx2 holds the sure lanes
// to the formula for every float.
constexpr float kLightPowerTerms[] = {0x1.8353cp-2f,  0x1.e45e54p-1f,  -0x1.eddc2cp-2f,
                                      0x1.9de13cp-3f, -0x1.9345bep-5f, 0x1.51156ap-8f};
// For biased exponents 118 to 127 (the line reaches past 2^-9; from 1 on
// every value gives 255).
alignas(32) constexpr float kLightPowerFactors[16] = {
    0x1.3fed2cp+4f, 0x1.ab0cf2p+4f, 0x1.1d05a6p+5f, 0x1.7c7574p+5f, 0x1.fbdap+5f,
    0x1.52f344p+6f, 0x1.c471bep+6f, 0x1.2df86ap+7f, 0x1.931502p+7f, 0x1.0d0666p+8f};
constexpr float kLightByteMargin = 1.0f / 512;

struct SLightBytes {
  __m256i bytes;
  // The lanes whose byte may be either of two.
  __m256i unsure;
};

[[gnu::always_inline]] inline SLightBytes LightBytesByPolynomial(__m256 v) {
  const __m256 zero = _mm256_setzero_ps();
  const __m256 full = _mm256_set1_ps(255.0f);
  const __m256 clamped = _mm256_min_ps(v, _mm256_set1_ps(1.5f));
  const __m256i index =
      _mm256_sub_epi32(_mm256_srli_epi32(_mm256_castps_si256(clamped), 23), _mm256_set1_epi32(118));
  const __m256 factor =
      _mm256_blendv_ps(_mm256_permutevar8x32_ps(_mm256_load_ps(kLightPowerFactors), index),
                       _mm256_permutevar8x32_ps(_mm256_load_ps(kLightPowerFactors + 8), index),
                       _mm256_castsi256_ps(_mm256_cmpgt_epi32(index, _mm256_set1_epi32(7))));
  const __m256 power =
      _mm256_fmadd_ps(PowerOfMantissa(clamped, kLightPowerTerms), factor, _mm256_set1_ps(-14.025f));
  // On the line the formula's unit stays below 1, and above it the power
  // above 0.
  const __m256 line =
      _mm256_mul_ps(_mm256_max_ps(_mm256_mul_ps(_mm256_set1_ps(12.92f), v), zero), full);
  const __m256 onLine = _mm256_cmp_ps(v, _mm256_set1_ps(0.0031308f), _CMP_LE_OQ);
  const __m256 unrounded = _mm256_blendv_ps(_mm256_min_ps(power, full), line, onLine);
  const __m256 nearest = _mm256_round_ps(unrounded, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const __m256 off = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_sub_ps(unrounded, nearest));
  const __m256 nearHalf = _mm256_cmp_ps(off, _mm256_set1_ps(0.5f - kLightByteMargin), _CMP_GE_OQ);
  return {_mm256_cvttps_epi32(nearest), _mm256_castps_si256(_mm256_andnot_ps(onLine, nearHalf))};
}

struct Avx2 : SAvx2Lanes {
  static constexpr int kPixels = 8;

  // x / d by r, the reciprocal of d rounded: the product's error comes
  // back exactly from a fused step, and a second one adds its share.
  static __m256 QuotientByReciprocal(__m256 x, __m256 d, __m256 r) {
    const __m256 q = _mm256_mul_ps(x, r);
    return _mm256_fmadd_ps(_mm256_fnmadd_ps(q, d, x), r, q);
  }

  // Every other word of two registers lies in the order 0 1 4 5 2 3 6 7
  // until the quarters are put back in turn.
  template <int Stride>
  static Register LoadColours(const uint32_t* at) {
    if constexpr (Stride == 1) {
      return Load(at);
    } else {
      const __m256 first = _mm256_castsi256_ps(Load(at));
      const __m256 second = _mm256_castsi256_ps(Load(at + 8));
      const __m256 even = _mm256_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
      return _mm256_permute4x64_epi64(_mm256_castps_si256(even), _MM_SHUFFLE(3, 1, 2, 0));
    }
  }

  // The Normal mix of a register of pixels in 16-bit lanes: blue and red of
  // each pixel side by side, and green in the low half of each pixel (its
  // high half holds what the top's green gives there).
  struct OpaqueMix {
    Register blueRed, green;
  };
  // Byte shuffles of the mix: blue and red, a pixel's green into its low or
  // high half, the alpha into every byte; each byte twice, for the 16-bit
  // way into linear light.
  static Register BlueRedBytes(Register pixels) {
    return _mm256_shuffle_epi8(
        pixels, _mm256_setr_epi8(0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, 0, 0, 2, 2,
                                 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14));
  }
  static Register GreenLow(Register pixels) {
    constexpr char k = -128;  // a cleared byte
    return _mm256_shuffle_epi8(pixels, _mm256_setr_epi8(1, 1, k, k, 5, 5, k, k, 9, 9, k, k, 13, 13,
                                                        k, k, 1, 1, k, k, 5, 5, k, k, 9, 9, k, k,
                                                        13, 13, k, k));
  }
  static Register GreenHigh(Register pixels) {
    constexpr char k = -128;
    return _mm256_shuffle_epi8(pixels, _mm256_setr_epi8(k, k, 1, 1, k, k, 5, 5, k, k, 9, 9, k, k,
                                                        13, 13, k, k, 1, 1, k, k, 5, 5, k, k, 9, 9,
                                                        k, k, 13, 13));
  }
  // The weight of the step toward the top, and the same plus 7.
  struct SWeights {
    Register weight, rounded;
  };
  static SWeights WeightsOf(Register t) {
    const __m256i weight = _mm256_shuffle_epi8(
        t, _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3, 3, 3, 7,
                            7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15));
    return {weight, _mm256_add_epi16(weight, _mm256_set1_epi16(7))};
  }
  static Register BlueRedMix(Register b, Register t, const SWeights& w) {
    const __m256i base = HalfWordLinearOf(BlueRedBytes(b));
    const __m256i top = HalfWordLinearOf(BlueRedBytes(t));
    return HalfWordStepToward(base, _mm256_sub_epi16(top, base), w.weight, w.rounded);
  }
  static OpaqueMix MixOntoOpaque(const layer_row_steps::SWideGammaTable&, Register b,
                                 Register t) {
    const SWeights w = WeightsOf(t);
    const __m256i greens = HalfWordLinearOf(Or(GreenLow(b), GreenHigh(t)));
    return {BlueRedMix(b, t, w),
            HalfWordStepToward(greens, _mm256_madd_epi16(greens, _mm256_set1_epi32(0x0001FFFF)),
                               w.weight, w.rounded)};
  }
  // Two registers at once: the greens of both share one step toward the
  // top, the first register's in the low halves and the second's in the
  // high ones.
  // Inlined: a call would pass the row loop's registers through memory.
  [[gnu::always_inline]] static void MixPairOntoOpaque(const layer_row_steps::SWideGammaTable&,
                                                       Register b0, Register t0, Register b1,
                                                       Register t1, OpaqueMix* first,
                                                       OpaqueMix* second) {
    const SWeights w0 = WeightsOf(t0);
    const SWeights w1 = WeightsOf(t1);
    const __m256i base = HalfWordLinearOf(Or(GreenLow(b0), GreenHigh(b1)));
    const __m256i top = HalfWordLinearOf(Or(GreenLow(t0), GreenHigh(t1)));
    const __m256i greens =
        HalfWordStepToward(base, _mm256_sub_epi16(top, base),
                           _mm256_blend_epi16(w0.weight, w1.weight, 0xAA),
                           _mm256_blend_epi16(w0.rounded, w1.rounded, 0xAA));
    *first = {BlueRedMix(b0, t0, w0), greens};
    *second = {BlueRedMix(b1, t1, w1), ShiftRight(greens, 16)};
  }
  // Back from linear light; green's upper bits land under the alpha byte.
  static Register RgbOfMix(const layer_row_steps::SWideGammaTable& table, const OpaqueMix& mix) {
    const __m256i green =
        FromLinearOffset(table, _mm256_blend_epi16(mix.green, Set(kOffsetBits), 0xAA));
    return Or(BlueRedFromLinear(mix.blueRed), ShiftLeft(green, 8));
  }
  // fromLinear of blue and red side by side in 16-bit lanes, each byte
  // where the pixel keeps it and the others clear. Red's value stays in the
  // upper half: times 2^16 it has the same mantissa and, its binade moved by
  // 16, the same factor. Below 16 the table's first entries come for both at
  // once, by a shuffle whose indexes' second bytes are 0.
  static Register BlueRedFromLinear(Register blueRed) {
    const __m256i blue = FromLinearPower(_mm256_cvtepi32_ps(And(blueRed, Set(0xFFFF))));
    const __m256i red =
        FromLinearPower(_mm256_cvtepi32_ps(And(blueRed, Set(static_cast<int>(0xFFFF0000u)))));
    const __m256i power = _mm256_blend_epi16(blue, ShiftLeft(red, 16), 0xAA);
    return _mm256_blendv_epi8(_mm256_shuffle_epi8(FirstEntries(), blueRed), power,
                              _mm256_cmpgt_epi16(blueRed, _mm256_set1_epi16(15)));
  }

  // Computed, which costs less than gathering from the tables. The table
  // argument is for the SSE4.2 steps' shape.
  static Register ToLinear(const layer_row_steps::SWideGammaTable&, Register index) {
    return Power(ByteAsFloat(index), kToLinearTerms, kToLinearFactors);
  }
  // 0 has no binade; it maps to 0 as 1 does.
  static __m256 ByteAsFloat(Register index) {
    return _mm256_cvtepi32_ps(_mm256_max_epi32(index, Set(1)));
  }
  // fromLinear of linear values as the bits of the float 1.5 x 2^23 + v,
  // the byte coming back in the low 8 bits of each lane with bits 8 to 15
  // clear and the upper half undefined.
  static Register FromLinearOffset(const layer_row_steps::SWideGammaTable&, Register linear) {
    const __m256 value = _mm256_sub_ps(_mm256_castsi256_ps(linear), _mm256_set1_ps(kOffset));
    return FromPowerOrFirstEntries(FromLinearPower(value), linear, Set(kOffsetBits + 15));
  }
  // The power of a value of 16 or more, in the offset form's bits.
  static Register FromLinearPower(__m256 value) {
    return OffsetPower(value, kFromLinearTerms, kFromLinearFactors);
  }
  static Register FromLinear(const layer_row_steps::SWideGammaTable&, Register linear) {
    return FromPowerOrFirstEntries(
        Power(_mm256_cvtepi32_ps(linear), kFromLinearTerms, kFromLinearFactors), linear, Set(15));
  }
  // A lane of linear at most last (15, offset or not) shuffles its low byte
  // into the table's first sixteen entries; its second byte, 0, picks entry
  // 0, which is 0, and its upper half what it may.
  static Register FromPowerOrFirstEntries(Register power, Register linear, Register last) {
    return _mm256_blendv_epi8(_mm256_shuffle_epi8(FirstEntries(), linear), power,
                              _mm256_cmpgt_epi32(linear, last));
  }
  // fromLinear's first sixteen entries in each half.
  static Register FirstEntries() {
    return _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(g_paintGammaTable.fromLinear)));
  }
};

}  // namespace

bool GammaFormulaMatchesTableAvx2() {
  const layer_row_steps::SWideGammaTable& table = layer_row_steps::WideGammaTable();
  const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const auto matches = [&](auto formula, const int32_t* entries, int count) {
    for (int i = 0; i < count; i += Avx2::kPixels) {
      const __m256i wrong =
          _mm256_xor_si256(formula(_mm256_add_epi32(Avx2::Set(i), steps)), Avx2::Load(entries + i));
      if (!_mm256_testz_si256(wrong, wrong)) return false;
    }
    return true;
  };
  // The 16-bit form reads the byte in both halves of the lane; the offset
  // form of the way back must leave the second byte clear.
  const auto halfWords = [&](__m256i i) {
    return _mm256_and_si256(HalfWordLinearOf(_mm256_mullo_epi32(i, Avx2::Set(257))),
                            Avx2::Set(0xFFFF));
  };
  const auto fromOffset = [&](__m256i i) {
    return _mm256_and_si256(
        Avx2::FromLinearOffset(table, _mm256_add_epi32(i, Avx2::Set(kOffsetBits))),
        Avx2::Set(0xFFFF));
  };
  // Blue and red side by side: every value as blue, and as red beside it.
  const auto asBlue = [&](__m256i i) {
    return _mm256_and_si256(Avx2::BlueRedFromLinear(i), Avx2::Set(0xFFFF));
  };
  const auto asRed = [&](__m256i i) {
    return _mm256_srli_epi32(
        Avx2::BlueRedFromLinear(_mm256_or_si256(Avx2::ShiftLeft(i, 16), Avx2::Set(4095))), 16);
  };
  return matches([&](__m256i i) { return Avx2::ToLinear(table, i); }, table.toLinear, 256) &&
         matches([&](__m256i i) { return Avx2::FromLinear(table, i); }, table.fromLinear, 4096) &&
         matches(halfWords, table.toLinear, 256) && matches(fromOffset, table.fromLinear, 4096) &&
         matches(asBlue, table.fromLinear, 4096) && matches(asRed, table.fromLinear, 4096);
}

bool QuotientMatchesDivisionAvx2(float divisor, uint32_t firstBits, uint32_t endBits) {
  const __m256 d = _mm256_set1_ps(divisor);
  const __m256 r = _mm256_set1_ps(1.0f / divisor);
  const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (uint32_t bits = firstBits; bits < endBits; bits += Avx2::kPixels) {
    const __m256 x =
        _mm256_castsi256_ps(_mm256_add_epi32(Avx2::Set(static_cast<int>(bits)), steps));
    const __m256i wrong = _mm256_xor_si256(_mm256_castps_si256(Avx2::QuotientByReciprocal(x, d, r)),
                                           _mm256_castps_si256(_mm256_div_ps(x, d)));
    if (!_mm256_testz_si256(wrong, wrong)) return false;
  }
  return true;
}

uint32_t LightBytePolynomialMatchesFormulaAvx2(uint32_t firstBits, uint32_t endBits,
                                               uint32_t stride) {
  using Formula = layer_row_steps::SLabSteps<Avx2, false>;
  const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (uint64_t bits = firstBits; bits < endBits; bits += 8 * uint64_t{stride}) {
    const __m256i lanes = _mm256_min_epu32(
        _mm256_add_epi32(Avx2::Set(static_cast<int>(bits)),
                         _mm256_mullo_epi32(steps, Avx2::Set(static_cast<int>(stride)))),
        Avx2::Set(static_cast<int>(endBits - 1)));
    const __m256 values = _mm256_castsi256_ps(lanes);
    const SLightBytes fast = LightBytesByPolynomial(values);
    const __m256i wrong = _mm256_andnot_si256(
        fast.unsure, _mm256_xor_si256(fast.bytes, Formula::ByteOfLightByFormula(values)));
    if (!_mm256_testz_si256(wrong, wrong)) return static_cast<uint32_t>(bits);
  }
  return endBits;
}

bool HalfWordStepMatchesLerp16Avx2() {
  alignas(32) uint16_t from[16], to[16], stepped[16];
  for (uint32_t alpha = 1; alpha < 255; ++alpha) {
    const uint32_t weight = alpha * 257;
    const __m256i weights = _mm256_set1_epi16(static_cast<int16_t>(weight));
    for (int distance = -4095; distance <= 4095; distance += 16) {
      for (int i = 0; i < 16; ++i) {
        const int d = std::min(distance + i, 4095);
        from[i] = static_cast<uint16_t>(d < 0 ? -d : 4095 - d);
        to[i] = static_cast<uint16_t>(from[i] + d);
      }
      const __m256i f = Avx2::Load(from);
      const __m256i result = HalfWordStepToward(f, _mm256_sub_epi16(Avx2::Load(to), f), weights,
                                                _mm256_add_epi16(weights, _mm256_set1_epi16(7)));
      Avx2::Store(stepped, result);
      for (int i = 0; i < 16; ++i) {
        if (stepped[i] != Lerp16(from[i], to[i], weight)) return false;
      }
    }
  }
  return true;
}

namespace {

using Twin = STwinLanes<Avx2>;

// The colour and luminosity modes' blended colours of a chunk, made before
// the chunk is laid in passes over all of its pixels, each a loop of
// registers that do not wait for each other: the L*a*b* steps of one
// register are a chain of several hundred instructions, longer than the
// processor looks ahead, while in a loop of short independent steps it runs
// many registers' chains at once. The light of every channel is looked up
// one pixel at a time in the first pass: picking a lane's byte out of a
// register and putting its light back keeps the processor's shuffle units
// busier than the conversions themselves, while the loads and stores of a
// plain loop go through units the conversions leave free. Where AVX-512's
// byte permutes hold the whole table in registers, they read a whole
// chunk's light in fewer steps than the loop's loads.
struct SChunkColours {
  static constexpr int kPixels = layer_row_steps::SOpaqueChunk<Twin>::kPixels;
  // Red, green and blue of the side whose a and b are taken, and Y of the
  // side whose lightness is.
  alignas(32) float light[3][kPixels];
  alignas(32) float lightnessY[kPixels];
  // Compand's values, then what it gives: X, Y and Z of the first side,
  // and Y of the second.
  alignas(32) float companded[4][kPixels];
  // The blended colours' light of each channel, then their bytes.
  alignas(32) float blendedLight[3][kPixels];
  alignas(32) int32_t blended[3][kPixels];
  // The registers of the row loop whose tops are not all clear are the
  // only ones the passes work on, as the loop passes the others by: they
  // lie side by side from the start of the arrays, a register's pixels
  // from at[register].
  int at[kPixels / Twin::kPixels];
};
static_assert(SChunkColours::kPixels == kChunkLightPixels);

// YOf's products of every byte's light with its channel's weight, the same
// floats as the steps' own multiplications give.
struct SWeighedLight {
  float red[256], green[256], blue[256];
};
const SWeighedLight& WeighedLight() {
  static const SWeighedLight weighed = [] {
    const float* ofByte = layer_row_steps::LinearLightTable().ofByte;
    SWeighedLight made{};
    for (int i = 0; i < 256; ++i) {
      made.red[i] = 0.2126f * ofByte[i];
      made.green[i] = 0.7152f * ofByte[i];
      made.blue[i] = 0.0722f * ofByte[i];
    }
    return made;
  }();
  return weighed;
}

// The light table as the byte permutes read it.
const SLightPlanes& LightPlanes() {
  static const SLightPlanes planes = [] {
    const float* ofByte = layer_row_steps::LinearLightTable().ofByte;
    SLightPlanes made{};
    for (int i = 0; i < 256; ++i) {
      uint32_t bits;
      std::memcpy(&bits, &ofByte[i], sizeof bits);
      for (int j = 0; j < 4; ++j) made.plane[j][i] = static_cast<uint8_t>(bits >> 8 * j);
    }
    return made;
  }();
  return planes;
}

// No vectorising: the compiler would gather, the very step the pass is
// there to leave out. The second side's Y is summed here, in YOf's order,
// which leaves the pass one store a pixel for it rather than three. Gives
// the number of pixels laid side by side for the passes. The clear tops
// are found in this loop rather than by a vector test ahead of it, which
// slowed rows of paint everywhere.
template <int Stride, bool kLuminosity>
[[gnu::optimize("no-tree-vectorize")]] int LookUpChunkLightByPixel(SChunkColours& chunk,
                                                                   const uint32_t* top,
                                                                   const PixelARGB* row,
                                                                   int count) {
  const float* ofByte = layer_row_steps::LinearLightTable().ofByte;
  const SWeighedLight& weighed = WeighedLight();
  int painted = 0;
  for (int start = 0; start < count; start += Twin::kPixels) {
    chunk.at[start / Twin::kPixels] = painted;
    uint32_t colours = 0;
    for (int k = 0; k < Twin::kPixels; ++k) {
      const uint32_t t = top[static_cast<ptrdiff_t>(start + k) * Stride];
      const uint32_t b = row[start + k];
      colours |= t;
      const uint32_t first = kLuminosity ? b : t;
      const uint32_t second = kLuminosity ? t : b;
      chunk.light[0][painted + k] = ofByte[(first >> 16) & 0xFFu];
      chunk.light[1][painted + k] = ofByte[(first >> 8) & 0xFFu];
      chunk.light[2][painted + k] = ofByte[first & 0xFFu];
      chunk.lightnessY[painted + k] =
          (weighed.red[(second >> 16) & 0xFFu] + weighed.green[(second >> 8) & 0xFFu]) +
          weighed.blue[second & 0xFFu];
    }
    // A register of clear tops, as they are before the layer's opacity
    // scales them, gives way to the next.
    if ((colours >> 24) != 0) painted += Twin::kPixels;
  }
  return painted;
}

int LookUpChunkLightByPermutes(SChunkColours& chunk, const uint32_t* top, int stride,
                               bool luminosity, const PixelARGB* row) {
  return LookUpChunkLightAvx512(LightPlanes(), top, stride, luminosity, row,
                                {chunk.light, chunk.lightnessY, chunk.at});
}

// A whole chunk by byte permutes where the processor has them.
template <int Stride, bool kLuminosity>
int LookUpChunkLight(SChunkColours& chunk, const uint32_t* top, const PixelARGB* row, int count) {
  if (count == SChunkColours::kPixels && ChunkLightAvx512Usable()) {
    return LookUpChunkLightByPermutes(chunk, top, Stride, kLuminosity, row);
  }
  return LookUpChunkLightByPixel<Stride, kLuminosity>(chunk, top, row, count);
}

// Compand of two registers side by side, whose chains of multiplications
// keep both multipliers busy; where every lane lies above the threshold,
// as nearly all do, the cube root alone, which the selection would take.
[[gnu::always_inline]] inline Twin::Floats CompandPair(Twin::Floats t) {
  using Steps = layer_row_steps::SLabSteps<Twin>;
  const __m256 threshold = _mm256_set1_ps(Steps::kCompandThreshold);
  const __m256 above = _mm256_and_ps(_mm256_cmp_ps(threshold, t.first, _CMP_LT_OQ),
                                     _mm256_cmp_ps(threshold, t.second, _CMP_LT_OQ));
  if (_mm256_movemask_ps(above) == 0xFF) return Steps::CubeRoot(t);
  return Steps::Compand(t);
}

// Colour (kLuminosity false): the top's a and b at the base's lightness;
// luminosity: the base's a and b at the top's lightness. The steps are
// LabOf, LightnessOf and RgbOf's, taken apart at Compand and ByteOfLight.
template <bool kLuminosity>
void BlendChunkColours(SChunkColours& chunk, int count) {
  using Steps = layer_row_steps::SLabSteps<Avx2>;
  using F = __m256;
  constexpr int kLanes = Avx2::kLanes;
  const auto load = [](const float* at) { return _mm256_load_ps(at); };
  for (int at = 0; at < count; at += kLanes) {
    const Steps::SXyz scaled = Steps::ScaledXyzOf(
        {load(chunk.light[0] + at), load(chunk.light[1] + at), load(chunk.light[2] + at)});
    _mm256_store_ps(chunk.companded[0] + at, scaled.x);
    _mm256_store_ps(chunk.companded[1] + at, scaled.y);
    _mm256_store_ps(chunk.companded[2] + at, scaled.z);
    _mm256_store_ps(chunk.companded[3] + at, load(chunk.lightnessY + at));
  }
  for (float* values : chunk.companded) {
    for (int at = 0; at < count; at += Twin::kLanes) {
      const Twin::Floats c = CompandPair({load(values + at), load(values + at + kLanes)});
      _mm256_store_ps(values + at, c.first);
      _mm256_store_ps(values + at + kLanes, c.second);
    }
  }
  for (int at = 0; at < count; at += kLanes) {
    const Steps::SLab ab =
        Steps::LabOfCompanded(load(chunk.companded[0] + at), load(chunk.companded[1] + at),
                              load(chunk.companded[2] + at));
    const F lightness = Steps::LightnessOfCompanded(load(chunk.companded[3] + at));
    const Steps::SLight light = Steps::RgbLightOf({lightness, ab.a, ab.b});
    _mm256_store_ps(chunk.blendedLight[0] + at, light.red);
    _mm256_store_ps(chunk.blendedLight[1] + at, light.green);
    _mm256_store_ps(chunk.blendedLight[2] + at, light.blue);
  }
  for (int channel = 0; channel < 3; ++channel) {
    for (int at = 0; at < count; at += kLanes) {
      const F light = load(chunk.blendedLight[channel] + at);
      const SLightBytes fast = LightBytesByPolynomial(light);
      Avx2::Store(chunk.blended[channel] + at,
                  Avx2::Mask(fast.unsure) == 0
                      ? fast.bytes
                      : Avx2::Select(fast.unsure, Steps::ByteOfLight(light), fast.bytes));
    }
  }
}

// Colour or luminosity over a chunk's blended colours; over a partly
// covered base, a register apart, from its channels.
template <bool kLuminosity>
struct SColourModeOfChunk {
  SChunkColours* chunk;

  template <int Stride>
  void Prepare(const uint32_t* top, const PixelARGB* row, int count) const {
    BlendChunkColours<kLuminosity>(*chunk,
                                   LookUpChunkLight<Stride, kLuminosity>(*chunk, top, row, count));
  }
  [[gnu::always_inline]] layer_row_steps::SChannels<Twin> AtSlot(
      const layer_row_steps::SSides<Twin>&, Twin::Register*, int slot) const {
    const int from = chunk->at[slot / Twin::kPixels];
    const auto at = [&](int channel) { return Twin::Load(chunk->blended[channel] + from); };
    return {at(0), at(1), at(2)};
  }
  [[gnu::always_inline]] layer_row_steps::SChannels<Twin> operator()(
      const layer_row_steps::SSides<Twin>& sides, Twin::Register* keep) const {
    if constexpr (kLuminosity) {
      return layer_row_steps::SLuminosity<Twin>{}(sides, keep);
    } else {
      return layer_row_steps::SColour<Twin>{}(sides, keep);
    }
  }
};

// Colour and luminosity two registers at a time.
template <int Stride>
int LayColourModeRuns(int mode, uint32_t op, const SLayerRowRun* runs, int runCount,
                      PixelARGB* row) {
  using layer_row_steps::LayRuns;
  SChunkColours chunk;
  if (mode == 5) {
    return LayRuns<Twin, Stride>(SColourModeOfChunk<false>{&chunk}, op, runs, runCount, row);
  }
  return LayRuns<Twin, Stride>(SColourModeOfChunk<true>{&chunk}, op, runs, runCount, row);
}

}  // namespace

int LayRunsStepsAvx2(int mode, uint32_t op, const SLayerRowRun* runs, int runCount, int stride,
                     PixelARGB* row) {
  if (mode == 5 || mode == 6) {
    return stride == 2 ? LayColourModeRuns<2>(mode, op, runs, runCount, row)
                       : LayColourModeRuns<1>(mode, op, runs, runCount, row);
  }
  return layer_row_steps::LayRunsSteps<Avx2>(mode, op, runs, runCount, stride, row);
}

namespace {

template <int Stride, bool kLuminosity>
bool SameChunkLight(const uint32_t* top, const PixelARGB* row) {
  SChunkColours fast, loop;
  const int painted = LookUpChunkLightByPermutes(fast, top, Stride, kLuminosity, row);
  if (painted !=
      LookUpChunkLightByPixel<Stride, kLuminosity>(loop, top, row, SChunkColours::kPixels)) {
    return false;
  }
  const size_t bytes = static_cast<size_t>(painted) * sizeof(float);
  for (int channel = 0; channel < 3; ++channel) {
    if (std::memcmp(fast.light[channel], loop.light[channel], bytes) != 0) return false;
  }
  return std::memcmp(fast.lightnessY, loop.lightnessY, bytes) == 0 &&
         std::memcmp(fast.at, loop.at, sizeof fast.at) == 0;
}

template <int Stride>
bool SameChunkLightInBothModes(const uint32_t* top, const PixelARGB* row) {
  return SameChunkLight<Stride, false>(top, row) && SameChunkLight<Stride, true>(top, row);
}

}  // namespace

bool ChunkLightAvx512MatchesPixelLoop(const uint32_t* top, int stride, const PixelARGB* row) {
  return stride == 2 ? SameChunkLightInBothModes<2>(top, row)
                     : SameChunkLightInBothModes<1>(top, row);
}
