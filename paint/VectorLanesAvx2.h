/*
 * Wraps AVX2 intrinsics as static steps on eight 32-bit lanes, under the same names as the SSE4.2
 * struct, so row code written against one set of names can take either width. Comparisons yield
 * lane masks, which Select, And and AndNot consume and Mask condenses to an int.
 */
#pragma once
// The 32-bit lane steps that every AVX2 form of the row steps shares (row
// blending, row lighting, the renderer's run steps); include only where
// AVX2 is enabled.
#include <immintrin.h>

struct SAvx2Lanes {
  using Register = __m256i;
  static constexpr int kLanes = 8;
  static constexpr int kAllLanes = 0xFF;

  // Unaligned access, so rows may start at any pixel.
  static Register Load(const void* at) {
    return _mm256_loadu_si256(static_cast<const Register*>(at));
  }
  static void Store(void* at, Register value) {
    _mm256_storeu_si256(static_cast<Register*>(at), value);
  }
  static Register Set(int value) { return _mm256_set1_epi32(value); }
  static Register Add(Register a, Register b) { return _mm256_add_epi32(a, b); }
  static Register Subtract(Register a, Register b) { return _mm256_sub_epi32(a, b); }
  // Keeps the low 32 bits of each product.
  static Register Multiply(Register a, Register b) { return _mm256_mullo_epi32(a, b); }
  static Register ShiftLeft(Register a, int count) { return _mm256_slli_epi32(a, count); }
  static Register ShiftRight(Register a, int count) { return _mm256_srli_epi32(a, count); }
  static Register ShiftRightSigned(Register a, int count) { return _mm256_srai_epi32(a, count); }
  static Register Min(Register a, Register b) { return _mm256_min_epi32(a, b); }
  static Register Max(Register a, Register b) { return _mm256_max_epi32(a, b); }
  static Register And(Register a, Register b) { return _mm256_and_si256(a, b); }
  static Register Or(Register a, Register b) { return _mm256_or_si256(a, b); }
  // Inverts the first argument, not the second: b survives where mask is clear.
  static Register AndNot(Register mask, Register b) { return _mm256_andnot_si256(mask, b); }
  static Register Equal(Register a, Register b) { return _mm256_cmpeq_epi32(a, b); }
  static Register Greater(Register a, Register b) { return _mm256_cmpgt_epi32(a, b); }
  // Picks a where the mask is set. The blend goes by each byte's top bit, so lanes must be all
  // ones or all zeros.
  static Register Select(Register mask, Register a, Register b) {
    return _mm256_blendv_epi8(b, a, mask);
  }
  static int Mask(Register mask) { return _mm256_movemask_ps(_mm256_castsi256_ps(mask)); }
};
