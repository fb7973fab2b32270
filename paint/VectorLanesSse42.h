/*
 * Wraps SSE intrinsics as static steps on four 32-bit lanes, with the member names of the AVX2
 * struct; a step added or changed here needs its twin there. Loops should advance by kLanes and
 * test Mask against kAllLanes, since both differ between the widths.
 */
#pragma once
// The 32-bit lane steps that every SSE4.2 form of the row steps shares (row
// blending, row lighting, the renderer's run steps); include only where
// SSE4.2 is enabled.
#include <smmintrin.h>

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
  // Fills with zeros, so a negative lane turns into a large positive one; ShiftRightSigned keeps
  // the sign.
  static Register ShiftRight(Register a, int count) { return _mm_srli_epi32(a, count); }
  static Register ShiftRightSigned(Register a, int count) { return _mm_srai_epi32(a, count); }
  static Register Min(Register a, Register b) { return _mm_min_epi32(a, b); }
  static Register Max(Register a, Register b) { return _mm_max_epi32(a, b); }
  static Register And(Register a, Register b) { return _mm_and_si128(a, b); }
  static Register Or(Register a, Register b) { return _mm_or_si128(a, b); }
  static Register AndNot(Register mask, Register b) { return _mm_andnot_si128(mask, b); }
  static Register Equal(Register a, Register b) { return _mm_cmpeq_epi32(a, b); }
  // Compares as signed: a lane of 0xFF000000 counts as negative, below 0.
  static Register Greater(Register a, Register b) { return _mm_cmpgt_epi32(a, b); }
  static Register Select(Register mask, Register a, Register b) {
    return _mm_blendv_epi8(b, a, mask);
  }
  // Gathers the top bit of each lane, lane 0 in bit 0; a mask set in lanes 0 and 2 gives 5.
  static int Mask(Register mask) { return _mm_movemask_ps(_mm_castsi128_ps(mask)); }
};
