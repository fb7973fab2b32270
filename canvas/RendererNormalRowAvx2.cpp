// Compiled with AVX2 enabled and nothing fused (see CMakeLists.txt): only
// called where the processor has AVX2.

#include <immintrin.h>

#include "canvas/RendererNormalRowOf.h"

namespace render_band {
namespace {

// Four-column operations for the shared row template. The arithmetic stays in double until
// StoreFloats, so rounding to float happens once, at the end.
struct Avx2 {
  using Doubles = __m256d;
  static constexpr int kLanes = 4;
  static Doubles Set(double v) { return _mm256_set1_pd(v); }
  // Unaligned load, since the template reads from x - 1, x and x + 1 and these cannot all be
  // aligned.
  static Doubles Load(const int32_t* at) {
    return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
  }
  static Doubles Columns(int first) {
    return _mm256_cvtepi32_pd(_mm_setr_epi32(first, first + 1, first + 2, first + 3));
  }
  static Doubles Add(Doubles a, Doubles b) { return _mm256_add_pd(a, b); }
  static Doubles Subtract(Doubles a, Doubles b) { return _mm256_sub_pd(a, b); }
  static Doubles Multiply(Doubles a, Doubles b) { return _mm256_mul_pd(a, b); }
  static Doubles Divide(Doubles a, Doubles b) { return _mm256_div_pd(a, b); }
  static Doubles Sqrt(Doubles a) { return _mm256_sqrt_pd(a); }
  // A lane is all ones only if both inputs equal zero; negative zero counts, NaN does not. Pick
  // reads the sign bit of that mask.
  static Doubles Flat(Doubles a, Doubles b) {
    return _mm256_and_pd(_mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_EQ_OQ),
                         _mm256_cmp_pd(b, _mm256_setzero_pd(), _CMP_EQ_OQ));
  }
  static Doubles Pick(Doubles mask, Doubles a, Doubles b) { return _mm256_blendv_pd(b, a, mask); }
  static void StoreFloats(float* at, Doubles v) { _mm_storeu_ps(at, _mm256_cvtpd_ps(v)); }
};

}  // namespace

// Up to three columns stay unwritten at the end: for 1 to 7 it returns 5. With fewer than four
// columns it returns x0.
int NormalsOfRowAvx2(const SGradientRows& rows, int x0, int x1, int y, int hw, int hh, double tx,
                     double ty, float* nx, float* ny, float* nz) {
  return normal_steps::NormalsOfRow<Avx2>(rows, x0, x1, y, hw, hh, tx, ty, nx, ny, nz);
}

}  // namespace render_band
