// Compiled with AVX2 enabled and nothing fused (see CMakeLists.txt): only
// called where the processor has AVX2.

#include <immintrin.h>

#include "paint/blend/VectorLanesAvx2.h"
#include "paint/light/PaintLightRowSteps.h"

namespace {

// The eight-lane counterpart of Sse42 under the same names, so that one template serves both; an
// operation changed in only one of them would make rows differ between processors.
struct Avx2 : SAvx2Lanes {
  using Ints = Register;
  using Floats = __m256;

  static Floats LoadFloats(const float* at) { return _mm256_loadu_ps(at); }
  static void StoreFloats(float* at, Floats v) { _mm256_storeu_ps(at, v); }
  static Floats SetFloats(float v) { return _mm256_set1_ps(v); }
  static Floats AddFloats(Floats a, Floats b) { return _mm256_add_ps(a, b); }
  static Floats SubtractFloats(Floats a, Floats b) { return _mm256_sub_ps(a, b); }
  // Products and sums stay separate instructions that each round; a fused one rounds once and can
  // change the last bit.
  static Floats MultiplyFloats(Floats a, Floats b) { return _mm256_mul_ps(a, b); }
  static Floats DivideFloats(Floats a, Floats b) { return _mm256_div_ps(a, b); }
  static Floats MaxFloats(Floats a, Floats b) { return _mm256_max_ps(a, b); }
  // _CMP_GT_OQ is false for NaN, so such a lane gets no bits.
  static Ints PositiveLanes(Floats a) {
    return _mm256_castps_si256(_mm256_cmp_ps(a, _mm256_setzero_ps(), _CMP_GT_OQ));
  }
  static Floats ToFloats(Ints a) { return _mm256_cvtepi32_ps(a); }
  // Uses the current rounding mode like std::nearbyint, so that the weights match the scalar sums.
  static Ints RoundToInt(Floats v) {
    return _mm256_cvtps_epi32(_mm256_round_ps(v, _MM_FROUND_CUR_DIRECTION | _MM_FROUND_NO_EXC));
  }
  // The eight floats widen to two registers of four doubles, the precision the scalar lookup uses.
  static Ints MapPosition(Floats n, int size) {
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d half = _mm256_set1_pd(32768.0);
    const __m256d span = _mm256_set1_pd(static_cast<double>(size - 1));
    const auto position = [&](__m128 quarter) {
      const __m256d d = _mm256_cvtps_pd(quarter);
      const __m256d scaled = _mm256_mul_pd(_mm256_mul_pd(_mm256_add_pd(d, one), half), span);
      const __m256d rounded = _mm256_round_pd(scaled, _MM_FROUND_CUR_DIRECTION | _MM_FROUND_NO_EXC);
      // The value is already whole, so truncating loses nothing; the maximum before it keeps
      // positions from going below 0.
      return _mm256_cvttpd_epi32(_mm256_max_pd(rounded, _mm256_setzero_pd()));
    };
    // The upper half is the first argument; swapping the two would give columns each other's
    // positions.
    return _mm256_set_m128i(position(_mm256_extractf128_ps(n, 1)),
                            position(_mm256_castps256_ps128(n)));
  }
};

}  // namespace

// The returned column must reach the caller, which carries on from there with the SSE4.2 steps.
int LightRowAvx2(const tCArray<SRenderLight>& lights, const SNormalRow& normals,
                 const uint32_t* attributes, PixelARGB* colours, int x0, int x1,
                 const CImNav8* reflection, PixelARGB* glowRow) {
  return light_row_steps::LightRow<Avx2>(lights, normals, attributes, colours, x0, x1, reflection,
                                         glowRow);
}

int LightAlphaRowAvx2(const tCArray<SRenderLight>& lights, const SNormalRow& normals,
                      const uint32_t* attributes, const PixelARGB* colours, int x0, int x1,
                      const CImNav8* reflection, PixelARGB* out) {
  return light_row_steps::LightAlphaRow<Avx2>(lights, normals, attributes, colours, x0, x1,
                                              reflection, out);
}

int GradientNormalsAvx2(const float* dx, const float* dy, float depth, const SNormalsOut& out,
                        int x0, int x1) {
  return light_row_steps::GradientNormals<Avx2>(dx, dy, depth, out, x0, x1);
}
