// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it.

#include <immintrin.h>

#include "paint/LayerRowSteps.h"

namespace {

struct Avx2 {
  using Register = __m256i;
  static constexpr int kPixels = 8;
  static constexpr int kAllLanes = 0xFF;

  static Register Load(const void* at) {
    return _mm256_loadu_si256(static_cast<const Register*>(at));
  }
  static void Store(void* at, Register value) {
    _mm256_storeu_si256(static_cast<Register*>(at), value);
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
  static Register SignOf(Register a, Register b) { return _mm256_sign_epi32(a, b); }
  static int Mask(Register mask) { return _mm256_movemask_ps(_mm256_castsi256_ps(mask)); }

  using Floats = __m256;
  static Floats ToFloats(Register a) { return _mm256_cvtepi32_ps(a); }
  static Floats SetFloats(float value) { return _mm256_set1_ps(value); }
  static Floats AddFloats(Floats a, Floats b) { return _mm256_add_ps(a, b); }
  static Floats MultiplyFloats(Floats a, Floats b) { return _mm256_mul_ps(a, b); }
  static Floats DivideFloats(Floats a, Floats b) { return _mm256_div_ps(a, b); }
  static Register RoundToInt(Floats a) { return _mm256_cvtps_epi32(a); }
  static Register Divide(Register n, Register d) {
    return _mm256_cvttps_epi32(_mm256_div_ps(ToFloats(n), ToFloats(d)));
  }
  static Register Lookup(const int32_t* table, Register indexes) {
    return _mm256_i32gather_epi32(table, indexes, 4);
  }
};

}  // namespace

int LayRowStepsAvx2(int mode, tColourCombiner scalar, uint32_t op, const uint32_t* top, int stride,
                    PixelARGB* row, int count) {
  return layer_row_steps::LayRowSteps<Avx2>(mode, scalar, op, top, stride, row, count);
}
