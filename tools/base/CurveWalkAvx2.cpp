// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. Eight points of the walk and the chords between them
// at a time, every float step in the plain form's order; the parameters
// and the sum stay one at a time, as the plain form rounds them.
#include <immintrin.h>

#include "tools/base/CurveWalk.h"

namespace {

using Floats = __m256;

constexpr int kLanes = 8;

Floats All(float value) { return _mm256_set1_ps(value); }

// One coordinate of the points at the parameters s.
[[gnu::always_inline]] inline Floats Coordinate(float k1, float k2, float k3, float base, Floats s) {
  const Floats inner = _mm256_mul_ps(_mm256_add_ps(All(k2), _mm256_mul_ps(All(k3), s)), s);
  const Floats outer = _mm256_mul_ps(_mm256_add_ps(All(k1), inner), s);
  return _mm256_mul_ps(_mm256_add_ps(All(base), outer), All(0.5f));
}

// Each lane's predecessor: the lane before it, and for the first the point
// before the eight.
[[gnu::always_inline]] inline Floats Before(Floats v, float first) {
  const Floats shifted = _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6));
  return _mm256_blend_ps(shifted, All(first), 1);
}

[[gnu::always_inline]] inline float LastLane(Floats v) {
  return _mm256_cvtss_f32(_mm256_permutevar8x32_ps(v, _mm256_set1_epi32(kLanes - 1)));
}

}  // namespace

SCurveWalk WalkCurveAvx2(const SCatmullRom& curve, float s, float ds, float length,
                         float spacing) {
  const SCatmullRom::STerms t = curve.Terms();
  tCPointF previous = curve.At(s);
  alignas(32) float at[kLanes];
  alignas(32) float chords[kLanes];
  while (s < 1.0f) {
    float next = s;
    for (float& lane : at) {
      lane = next;
      next += ds;
    }
    const Floats params = _mm256_load_ps(at);
    const Floats x = Coordinate(t.k1.x, t.k2.x, t.k3.x, t.base.x, params);
    const Floats y = Coordinate(t.k1.y, t.k2.y, t.k3.y, t.base.y, params);
    const Floats dx = _mm256_sub_ps(x, Before(x, previous.x));
    const Floats dy = _mm256_sub_ps(y, Before(y, previous.y));
    _mm256_store_ps(chords, _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy))));
    for (int i = 0; i < kLanes; ++i) {
      if (!(at[i] < 1.0f)) return {at[i], length, false};
      length += chords[i];
      if (spacing <= length) return {at[i], length, true};
    }
    previous = {LastLane(x), LastLane(y)};
    s = next;
  }
  return {s, length, false};
}
