#pragma once
// The 32-bit and float lane steps that every SSE4.2 form of the row steps
// shares (row blending, row lighting, the renderer's run steps, the stroke
// commit); include only where SSE4.2 is enabled.
#include <smmintrin.h>

#include <cstdint>

#include "paint/cells/PaintCell.h"

struct SSse42Lanes {
  using Register = __m128i;
  static constexpr int kLanes = 4;
  static constexpr int kAllLanes = 0xF;

  static Register Load(const void* at) { return _mm_loadu_si128(static_cast<const Register*>(at)); }
  static void Store(void* at, Register value) {
    _mm_storeu_si128(static_cast<Register*>(at), value);
  }
  static Register Set(int value) { return _mm_set1_epi32(value); }
  static Register Add(Register a, Register b) { return _mm_add_epi32(a, b); }
  static Register Subtract(Register a, Register b) { return _mm_sub_epi32(a, b); }
  static Register Multiply(Register a, Register b) { return _mm_mullo_epi32(a, b); }
  static Register ShiftLeft(Register a, int count) { return _mm_slli_epi32(a, count); }
  static Register ShiftRight(Register a, int count) { return _mm_srli_epi32(a, count); }
  static Register ShiftRightSigned(Register a, int count) { return _mm_srai_epi32(a, count); }
  static Register Min(Register a, Register b) { return _mm_min_epi32(a, b); }
  static Register Max(Register a, Register b) { return _mm_max_epi32(a, b); }
  static Register And(Register a, Register b) { return _mm_and_si128(a, b); }
  static Register Or(Register a, Register b) { return _mm_or_si128(a, b); }
  static Register AndNot(Register mask, Register b) { return _mm_andnot_si128(mask, b); }
  static Register Equal(Register a, Register b) { return _mm_cmpeq_epi32(a, b); }
  static Register Greater(Register a, Register b) { return _mm_cmpgt_epi32(a, b); }
  static Register Select(Register mask, Register a, Register b) {
    return _mm_blendv_epi8(b, a, mask);
  }
  // Whether every lane of a has every bit of bits set.
  static bool AllBitsSet(Register a, Register bits) { return _mm_testc_si128(a, bits) != 0; }
  static int Mask(Register mask) { return _mm_movemask_ps(_mm_castsi128_ps(mask)); }

  template <int Byte>
  static Register ByteOfEachLane(Register a) {
    constexpr char k = -128;  // a cleared byte
    return _mm_shuffle_epi8(a, _mm_setr_epi8(Byte, k, k, k, 4 + Byte, k, k, k, 8 + Byte, k, k, k,
                                             12 + Byte, k, k, k));
  }
  // Byte n of every lane in both of the lane's low bytes (the byte times
  // 257), the rest cleared.
  template <int Byte>
  static Register ByteOfEachLaneTimes257(Register a) {
    constexpr char k = -128;
    return _mm_shuffle_epi8(a, _mm_setr_epi8(Byte, Byte, k, k, 4 + Byte, 4 + Byte, k, k, 8 + Byte,
                                             8 + Byte, k, k, 12 + Byte, 12 + Byte, k, k));
  }
  static Register SignOf(Register a, Register b) { return _mm_sign_epi32(a, b); }
  // Exact: below 2^24 the quotient rounded to a float never reaches the
  // next whole number.
  static Register Divide(Register n, Register d) {
    return _mm_cvttps_epi32(_mm_div_ps(ToFloats(n), ToFloats(d)));
  }

  using Floats = __m128;
  static Floats ToFloats(Register a) { return _mm_cvtepi32_ps(a); }
  static Floats SetFloats(float value) { return _mm_set1_ps(value); }
  static Floats AddFloats(Floats a, Floats b) { return _mm_add_ps(a, b); }
  static Floats MultiplyFloats(Floats a, Floats b) { return _mm_mul_ps(a, b); }
  static Floats DivideFloats(Floats a, Floats b) { return _mm_div_ps(a, b); }
  static Floats SubtractFloats(Floats a, Floats b) { return _mm_sub_ps(a, b); }
  static Floats MinFloats(Floats a, Floats b) { return _mm_min_ps(a, b); }
  static Floats MaxFloats(Floats a, Floats b) { return _mm_max_ps(a, b); }
  static Floats SqrtFloats(Floats a) { return _mm_sqrt_ps(a); }
  static Register Less(Floats a, Floats b) { return _mm_castps_si128(_mm_cmplt_ps(a, b)); }
  static Register LessOrEqual(Floats a, Floats b) { return _mm_castps_si128(_mm_cmple_ps(a, b)); }
  static Floats SelectFloats(Register mask, Floats a, Floats b) {
    return _mm_blendv_ps(b, a, _mm_castsi128_ps(mask));
  }
  static Register BitsOf(Floats a) { return _mm_castps_si128(a); }
  static Floats FloatsOf(Register a) { return _mm_castsi128_ps(a); }
  static Floats LookupFloats(const float* table, Register indexes) {
    return _mm_setr_ps(table[_mm_cvtsi128_si32(indexes)], table[_mm_extract_epi32(indexes, 1)],
                       table[_mm_extract_epi32(indexes, 2)], table[_mm_extract_epi32(indexes, 3)]);
  }
  // To the nearest, ties to even (the processor's rounding, as nearbyint).
  static Register RoundToInt(Floats a) { return _mm_cvtps_epi32(a); }
  static Register TruncateToInt(Floats a) { return _mm_cvttps_epi32(a); }

  // The colour words and the second words of four cells.
  static void LoadCells(const CPaintCell* cells, Register* colour, Register* second) {
    const __m128 first = _mm_castsi128_ps(Load(cells));
    const __m128 next = _mm_castsi128_ps(Load(cells + 2));
    *colour = _mm_castps_si128(_mm_shuffle_ps(first, next, _MM_SHUFFLE(2, 0, 2, 0)));
    *second = _mm_castps_si128(_mm_shuffle_ps(first, next, _MM_SHUFFLE(3, 1, 3, 1)));
  }

  // The gamma table's lookups one lane at a time (a gather costs more).
  template <class Table>
  static Register ToLinear(const Table& table, Register indexes) {
    return Lookup(table.toLinear, indexes);
  }
  template <class Table>
  static Register FromLinear(const Table& table, Register linear) {
    return Lookup(table.fromLinear, linear);
  }
  static Register Lookup(const int32_t* table, Register indexes) {
    return _mm_setr_epi32(table[_mm_cvtsi128_si32(indexes)], table[_mm_extract_epi32(indexes, 1)],
                          table[_mm_extract_epi32(indexes, 2)],
                          table[_mm_extract_epi32(indexes, 3)]);
  }
};
