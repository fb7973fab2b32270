/*
 * Turns height and grain differences between neighbouring pixels into normals for one row, in
 * narrowing stages. An optional four-column pass, a two-column pass and a one-column loop share
 * one column index, each starting where the last stopped. Columns 1 to 7 with AVX2 split into 1-4,
 * 5-6 and 7.
 */
#include "canvas/RendererNormalRow.h"

#include <smmintrin.h>

#include "canvas/Renderer.h"
#include "canvas/RendererNormalRowOf.h"

namespace render_band {
namespace {

struct Sse42 {
  using Doubles = __m128d;
  static constexpr int kLanes = 2;
  static Doubles Set(double v) { return _mm_set1_pd(v); }
  // Reads exactly eight bytes, the two ints converted, so the last register touches nothing beyond
  // column x1 + 1.
  static Doubles Load(const int32_t* at) {
    return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
  }
  static Doubles Columns(int first) { return _mm_cvtepi32_pd(_mm_setr_epi32(first, first + 1, 0, 0)); }
  static Doubles Add(Doubles a, Doubles b) { return _mm_add_pd(a, b); }
  static Doubles Subtract(Doubles a, Doubles b) { return _mm_sub_pd(a, b); }
  static Doubles Multiply(Doubles a, Doubles b) { return _mm_mul_pd(a, b); }
  static Doubles Divide(Doubles a, Doubles b) { return _mm_div_pd(a, b); }
  static Doubles Sqrt(Doubles a) { return _mm_sqrt_pd(a); }
  static Doubles Flat(Doubles a, Doubles b) {
    return _mm_and_pd(_mm_cmpeq_pd(a, _mm_setzero_pd()), _mm_cmpeq_pd(b, _mm_setzero_pd()));
  }
  // The blend takes its second operand where a lane's mask sign bit is set, hence b before a.
  static Doubles Pick(Doubles mask, Doubles a, Doubles b) { return _mm_blendv_pd(b, a, mask); }
  static void StoreFloats(float* at, Doubles v) {
    _mm_storel_pi(reinterpret_cast<__m64*>(at), _mm_cvtpd_ps(v));
  }
};

}  // namespace

void NormalsOfRow(const SGradientRows& rows, int x0, int x1, int y, int hw, int hh, double tx,
                  double ty, float* nx, float* ny, float* nz, ELayerRowKernels kernels) {
  int x = x0;
  if (kernels == ELayerRowKernels::kAvx2)
    x = NormalsOfRowAvx2(rows, x, x1, y, hw, hh, tx, ty, nx, ny, nz);
  x = normal_steps::NormalsOfRow<Sse42>(rows, x, x1, y, hw, hh, tx, ty, nx, ny, nz);
  for (; x <= x1; ++x) {
    // Widening before subtracting keeps a difference of two large int32 heights from overflowing;
    // a double holds it exactly.
    const double gx = (static_cast<double>(rows.height[x - 1]) - rows.height[x + 1]) +
                      (static_cast<double>(rows.grain[x - 1]) - rows.grain[x + 1]);
    const double gy = (static_cast<double>(rows.heightAbove[x]) - rows.heightBelow[x]) +
                      (static_cast<double>(rows.grainAbove[x]) - rows.grainBelow[x]);
    const SVec3 n = GradientToNormal(gx - (x - hw) * tx, gy - (y - hh) * ty);
    nx[x] = n.x;
    ny[x] = n.y;
    nz[x] = n.z;
  }
}

}  // namespace render_band
