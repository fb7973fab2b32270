#pragma once
// The 32-bit and float lane steps that every AVX2 form of the row steps
// shares (row blending, row lighting, the renderer's run steps, the stroke
// commit); include only where AVX2 is enabled.
#include <immintrin.h>

#include "paint/cells/PaintCell.h"

struct SAvx2Lanes {
  using Register = __m256i;
  static constexpr int kLanes = 8;
  static constexpr int kAllLanes = 0xFF;

  static Register Load(const void* at) {
    return _mm256_loadu_si256(static_cast<const Register*>(at));
  }
  static void Store(void* at, Register value) {
    _mm256_storeu_si256(static_cast<Register*>(at), value);
  }
  static Register Set(int value) { return _mm256_set1_epi32(value); }
  static Register Add(Register a, Register b) { return _mm256_add_epi32(a, b); }
  static Register Subtract(Register a, Register b) { return _mm256_sub_epi32(a, b); }
  static Register Multiply(Register a, Register b) { return _mm256_mullo_epi32(a, b); }
  static Register ShiftLeft(Register a, int count) { return _mm256_slli_epi32(a, count); }
  static Register ShiftRight(Register a, int count) { return _mm256_srli_epi32(a, count); }
  static Register ShiftRightSigned(Register a, int count) { return _mm256_srai_epi32(a, count); }
  static Register Min(Register a, Register b) { return _mm256_min_epi32(a, b); }
  static Register Max(Register a, Register b) { return _mm256_max_epi32(a, b); }
  static Register And(Register a, Register b) { return _mm256_and_si256(a, b); }
  static Register Or(Register a, Register b) { return _mm256_or_si256(a, b); }
  static Register AndNot(Register mask, Register b) { return _mm256_andnot_si256(mask, b); }
  static Register Equal(Register a, Register b) { return _mm256_cmpeq_epi32(a, b); }
  static Register Greater(Register a, Register b) { return _mm256_cmpgt_epi32(a, b); }
  static Register Select(Register mask, Register a, Register b) {
    return _mm256_blendv_epi8(b, a, mask);
  }
  // Whether every lane of a has every bit of bits set.
  static bool AllBitsSet(Register a, Register bits) { return _mm256_testc_si256(a, bits) != 0; }
  static int Mask(Register mask) { return _mm256_movemask_ps(_mm256_castsi256_ps(mask)); }

  template <int Byte>
  static Register ByteOfEachLane(Register a) {
    constexpr char k = -128;  // a cleared byte
    return _mm256_shuffle_epi8(
        a, _mm256_setr_epi8(Byte, k, k, k, 4 + Byte, k, k, k, 8 + Byte, k, k, k, 12 + Byte, k, k,
                            k, Byte, k, k, k, 4 + Byte, k, k, k, 8 + Byte, k, k, k, 12 + Byte, k,
                            k, k));
  }
  // Byte n of every lane in both of the lane's low bytes (the byte times
  // 257), the rest cleared.
  template <int Byte>
  static Register ByteOfEachLaneTimes257(Register a) {
    constexpr char k = -128;
    return _mm256_shuffle_epi8(
        a, _mm256_setr_epi8(Byte, Byte, k, k, 4 + Byte, 4 + Byte, k, k, 8 + Byte, 8 + Byte, k, k,
                            12 + Byte, 12 + Byte, k, k, Byte, Byte, k, k, 4 + Byte, 4 + Byte, k, k,
                            8 + Byte, 8 + Byte, k, k, 12 + Byte, 12 + Byte, k, k));
  }
  static Register SignOf(Register a, Register b) { return _mm256_sign_epi32(a, b); }
  // Exact: below 2^24 the quotient rounded to a float never reaches the
  // next whole number.
  static Register Divide(Register n, Register d) {
    return _mm256_cvttps_epi32(_mm256_div_ps(ToFloats(n), ToFloats(d)));
  }

  using Floats = __m256;
  static Floats ToFloats(Register a) { return _mm256_cvtepi32_ps(a); }
  static Floats SetFloats(float value) { return _mm256_set1_ps(value); }
  static Floats AddFloats(Floats a, Floats b) { return _mm256_add_ps(a, b); }
  static Floats MultiplyFloats(Floats a, Floats b) { return _mm256_mul_ps(a, b); }
  static Floats DivideFloats(Floats a, Floats b) { return _mm256_div_ps(a, b); }
  static Floats SubtractFloats(Floats a, Floats b) { return _mm256_sub_ps(a, b); }
  static Floats MinFloats(Floats a, Floats b) { return _mm256_min_ps(a, b); }
  static Floats MaxFloats(Floats a, Floats b) { return _mm256_max_ps(a, b); }
  static Floats SqrtFloats(Floats a) { return _mm256_sqrt_ps(a); }
  static Register Less(Floats a, Floats b) {
    return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_LT_OQ));
  }
  static Register LessOrEqual(Floats a, Floats b) {
    return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_LE_OQ));
  }
  static Floats SelectFloats(Register mask, Floats a, Floats b) {
    return _mm256_blendv_ps(b, a, _mm256_castsi256_ps(mask));
  }
  static Register BitsOf(Floats a) { return _mm256_castps_si256(a); }
  static Floats FloatsOf(Register a) { return _mm256_castsi256_ps(a); }
  // One load a lane: on some processors a gather takes several times as
  // long.
  [[gnu::always_inline]] static Floats LookupFloats(const float* table, Register indexes) {
    return _mm256_castsi256_ps(Lookup(reinterpret_cast<const int32_t*>(table), indexes));
  }
  [[gnu::always_inline]] static Register Lookup(const int32_t* table, Register indexes) {
    const __m128i low = _mm256_castsi256_si128(indexes);
    const __m128i high = _mm256_extracti128_si256(indexes, 1);
    const auto quarter = [table](__m128i at) {
      return _mm_setr_epi32(table[_mm_cvtsi128_si32(at)], table[_mm_extract_epi32(at, 1)],
                            table[_mm_extract_epi32(at, 2)], table[_mm_extract_epi32(at, 3)]);
    };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(quarter(low)), quarter(high), 1);
  }
  // To the nearest, ties to even (the processor's rounding, as nearbyint).
  static Register RoundToInt(Floats a) { return _mm256_cvtps_epi32(a); }
  static Register TruncateToInt(Floats a) { return _mm256_cvttps_epi32(a); }

  // The even and odd words of two registers lie in the order 0 1 4 5 2 3
  // 6 7 until the quarters are put back in turn.
  static void LoadCells(const CPaintCell* cells, Register* colour, Register* second) {
    const __m256 first = _mm256_castsi256_ps(Load(cells));
    const __m256 next = _mm256_castsi256_ps(Load(cells + 4));
    const __m256 even = _mm256_shuffle_ps(first, next, _MM_SHUFFLE(2, 0, 2, 0));
    const __m256 odd = _mm256_shuffle_ps(first, next, _MM_SHUFFLE(3, 1, 3, 1));
    *colour = _mm256_permute4x64_epi64(_mm256_castps_si256(even), _MM_SHUFFLE(3, 1, 2, 0));
    *second = _mm256_permute4x64_epi64(_mm256_castps_si256(odd), _MM_SHUFFLE(3, 1, 2, 0));
  }
};
