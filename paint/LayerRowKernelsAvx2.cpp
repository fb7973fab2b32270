// Compiled with AVX2 and FMA enabled (see CMakeLists.txt): only called
// where the processor has both. Only the gamma quartic fuses its steps; the
// float steps of the other modes must round as the scalar forms do, so the
// compiler fuses nothing itself.

#include <immintrin.h>

#include "paint/LayerRowModeSteps.h"
#include "paint/VectorLanesAvx2.h"

namespace {

// The terms of toLinear by power, each for the eight pieces of 0..255.
alignas(32) constexpr float kToLinearTerms[5][8] = {
    {-0x1.0a0efap-3f, 0x1.e0c806p+6f, 0x1.8684bp+8f, 0x1.8503eap+9f, 0x1.3d3316p+10f,
     0x1.cf8828p+10f, 0x1.3bfa86p+11f, 0x1.9aa54ap+11f},
    {0x1.6647b6p-2f, 0x1.98bc3ap+2f, 0x1.4bf242p+3f, 0x1.b8e2c4p+3f, 0x1.0d9eb8p+4f, 0x1.3b33acp+4f,
     0x1.661bf6p+4f, 0x1.8ee9bap+4f},
    {0x1.34b2b8p-3f, 0x1.1cefcep-4f, 0x1.d05b3ap-5f, 0x1.9b6112p-5f, 0x1.796b6ep-5f, 0x1.61006ap-5f,
     0x1.4e38aap-5f, 0x1.3f1f2ep-5f},
    {-0x1.0e3cap-9f, -0x1.902408p-13f, -0x1.626a7p-14f, -0x1.ac4f1cp-15f, -0x1.29841ap-15f,
     -0x1.bf6184p-16f, -0x1.61f82p-16f, -0x1.223476p-16f},
    {0x1.677c88p-16f, 0x1.f34e06p-21f, 0x1.299f0ep-22f, 0x1.0f8588p-23f, 0x1.2f19aep-24f,
     0x1.7cffc4p-25f, 0x1.02fb1p-25f, 0x1.743bcap-26f},
};

struct Avx2 : SAvx2Lanes {
  static constexpr int kPixels = 8;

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
  template <int Byte>
  static Register ByteOfEachLane(Register a) {
    constexpr char k = -128;  // a cleared byte
    return _mm256_shuffle_epi8(
        a, _mm256_setr_epi8(Byte, k, k, k, 4 + Byte, k, k, k, 8 + Byte, k, k, k, 12 + Byte, k, k,
                            k, Byte, k, k, k, 4 + Byte, k, k, k, 8 + Byte, k, k, k, 12 + Byte, k,
                            k, k));
  }
  static Register SignOf(Register a, Register b) { return _mm256_sign_epi32(a, b); }

  using Floats = __m256;
  static Floats ToFloats(Register a) { return _mm256_cvtepi32_ps(a); }
  static Floats SetFloats(float value) { return _mm256_set1_ps(value); }
  static Floats AddFloats(Floats a, Floats b) { return _mm256_add_ps(a, b); }
  static Floats MultiplyFloats(Floats a, Floats b) { return _mm256_mul_ps(a, b); }
  static Floats DivideFloats(Floats a, Floats b) { return _mm256_div_ps(a, b); }
  static Floats SubtractFloats(Floats a, Floats b) { return _mm256_sub_ps(a, b); }
  static Floats MinFloats(Floats a, Floats b) { return _mm256_min_ps(a, b); }
  static Floats MaxFloats(Floats a, Floats b) { return _mm256_max_ps(a, b); }
  static Register Less(Floats a, Floats b) {
    return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_LT_OQ));
  }
  static Register LessOrEqual(Floats a, Floats b) {
    return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_LE_OQ));
  }
  static Floats SelectFloats(Register mask, Floats a, Floats b) {
    return _mm256_blendv_ps(b, a, _mm256_castsi256_ps(mask));
  }
  static Floats SqrtFloats(Floats a) { return _mm256_sqrt_ps(a); }
  static Register BitsOf(Floats a) { return _mm256_castps_si256(a); }
  static Floats FloatsOf(Register a) { return _mm256_castsi256_ps(a); }
  static Floats LookupFloats(const float* table, Register indexes) {
    return _mm256_i32gather_ps(table, indexes, 4);
  }
  static Register RoundToInt(Floats a) { return _mm256_cvtps_epi32(a); }
  static Register TruncateToInt(Floats a) { return _mm256_cvttps_epi32(a); }
  static Register Divide(Register n, Register d) {
    return _mm256_cvttps_epi32(_mm256_div_ps(ToFloats(n), ToFloats(d)));
  }

  // toLinear as a piecewise quartic, which costs less than gathering from
  // the table (fromLinear, sixteen times longer and steep near 0, is
  // gathered); GammaFormulaMatchesTableAvx2 checks that it gives every
  // entry. The table argument is for the SSE4.2 steps' shape.
  static Register ToLinear(const layer_row_steps::SWideGammaTable&, Register index) {
    const Register piece = _mm256_srli_epi32(index, 5);
    const __m256 u = _mm256_cvtepi32_ps(_mm256_and_si256(index, Set(31)));
    const auto term = [&](int power) {
      return _mm256_permutevar8x32_ps(_mm256_load_ps(kToLinearTerms[power]), piece);
    };
    // Written out and fused: a loop keeps its branch, and each fused step
    // saves an instruction in the busiest pass (the checked coefficients
    // give every entry either way).
    __m256 sum = term(4);
    sum = _mm256_fmadd_ps(sum, u, term(3));
    sum = _mm256_fmadd_ps(sum, u, term(2));
    sum = _mm256_fmadd_ps(sum, u, term(1));
    sum = _mm256_fmadd_ps(sum, u, term(0));
    return _mm256_cvtps_epi32(sum);
  }
  static Register FromLinear(const layer_row_steps::SWideGammaTable& t, Register linear) {
    return _mm256_and_si256(
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(t.fromLinearBytes), linear, 1),
        Set(0xFF));
  }
};

}  // namespace

bool GammaFormulaMatchesTableAvx2() {
  const layer_row_steps::SWideGammaTable& table = layer_row_steps::WideGammaTable();
  for (int i = 0; i < 256; i += Avx2::kPixels) {
    const __m256i index = _mm256_add_epi32(Avx2::Set(i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i wrong =
        _mm256_xor_si256(Avx2::ToLinear(table, index), Avx2::Load(table.toLinear + i));
    if (!_mm256_testz_si256(wrong, wrong)) return false;
  }
  return true;
}

int LayRowStepsAvx2(int mode, uint32_t op, const uint32_t* top, int stride, PixelARGB* row,
                    int count) {
  return layer_row_steps::LayRowSteps<Avx2>(mode, op, top, stride, row, count);
}
