// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. The flake's own numbers eight cells at a time, every
// float step in the plain form's order, so that each lane rounds as the
// plain form's cell does. A run's last group is worked out whole, into the
// room its arrays have beyond the count.
#include "tools/GlitterFlakeLanes.h"
#include "tools/GlitterFlakes.h"
#include "tools/base/LanesAvx2.h"

namespace {

constexpr int kLanes = 8;

Floats Negate(Floats v) { return _mm256_xor_ps(v, All(-0.0f)); }

// Lerp8 on heights, which a facet may take below 0.
Ints SignedLerp8(Ints a, Ints b, Ints w) {
  const Ints step = _mm256_srai_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(w, _mm256_abs_epi32(_mm256_sub_epi32(b, a))), All(127)),
      8);
  return Select(_mm256_cmpgt_epi32(a, b), _mm256_sub_epi32(a, step), _mm256_add_epi32(a, step));
}

Ints FacetHeight(const SGlitterFlake& flake, Floats u, Floats v) {
  const Floats F = All(flake.size);
  const Ints wx = Round(_mm256_mul_ps(_mm256_add_ps(_mm256_div_ps(u, F), All(1.0f)), All(127.5f)));
  const Ints wy = Round(_mm256_mul_ps(_mm256_add_ps(_mm256_div_ps(v, F), All(1.0f)), All(127.5f)));
  const int* h = flake.height;
  const Ints top = SignedLerp8(All(h[0]), All(h[1]), wx);
  const Ints bottom = SignedLerp8(All(h[3]), All(h[2]), wx);
  return SignedLerp8(top, bottom, wy);
}

Floats Less(Floats a, Floats b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
Floats Greater(Floats a, Floats b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }

// The square's coverage, 0 outside it, as the plain form's branches give
// it.
Floats SquareCoverage(float size, Floats u, Floats v) {
  const Floats F = All(size), zero = All(0.0f), one = All(1.0f);
  const Floats lowEdge = All(1.0f - size), highEdge = All(size - 1.0f);
  const Floats across =
      Select(Less(u, lowEdge), _mm256_add_ps(u, F),
             Select(Less(u, F), Select(Greater(u, highEdge), _mm256_sub_ps(F, u), one), zero));
  Floats a0 = Select(Greater(u, Negate(F)), across, zero);
  const Floats down =
      Select(Less(v, lowEdge), _mm256_mul_ps(a0, _mm256_add_ps(v, F)),
             Select(Greater(v, highEdge), _mm256_mul_ps(a0, _mm256_sub_ps(F, v)), a0));
  const Floats inside = _mm256_and_ps(Greater(v, Negate(F)), Less(v, F));
  return _mm256_and_ps(inside, down);
}

// The disc's coverage, -1 outside it, and the squared distance.
Floats DiscCoverage(float size, Floats u, Floats v, Floats* r2) {
  *r2 = _mm256_add_ps(_mm256_mul_ps(u, u), _mm256_mul_ps(v, v));
  const Floats F = All(size);
  const Floats edge = _mm256_min_ps(All(1.0f), _mm256_max_ps(All(0.0f), _mm256_sub_ps(F, _mm256_sqrt_ps(*r2))));
  const Floats core = Less(*r2, All((size - 1.0f) * (size - 1.0f)));
  const Floats outside = _mm256_cmp_ps(*r2, All(size * size), _CMP_GE_OQ);
  return Select(outside, All(-1.0f), Select(core, All(1.0f), edge));
}

}  // namespace

void FlakeRunFrameAvx2(const SGlitterFlake& flake, float ly, int x0, int count, float* u,
                       float* v) {
  const Floats lySine = All(ly * flake.sine), lyCosine = All(ly * flake.cosine);
  const Floats sine = All(flake.sine), cosine = All(flake.cosine);
  const Floats rx = All(flake.rx), dx = All(flake.dx);
  const Ints steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int i = 0; i < count; i += kLanes) {
    const Floats x = ToFloat(_mm256_add_epi32(All(x0 + i), steps));
    const Floats lx = _mm256_sub_ps(_mm256_sub_ps(x, rx), dx);
    _mm256_storeu_ps(u + i, _mm256_add_ps(_mm256_mul_ps(lx, cosine), lySine));
    _mm256_storeu_ps(v + i, _mm256_add_ps(_mm256_mul_ps(Negate(lx), sine), lyCosine));
  }
}

void FacetRunCoverAvx2(const SGlitterFlake& flake, int disc, const float* u, const float* v,
                       int count, int32_t* cover, int32_t* height) {
  for (int i = 0; i < count; i += kLanes) {
    const Floats U = _mm256_loadu_ps(u + i), V = _mm256_loadu_ps(v + i);
    Floats outside;
    Floats a0;
    if (disc) {
      Floats r2;
      a0 = DiscCoverage(flake.size, U, V, &r2);
      outside = Less(a0, All(0.0f));
    } else {
      a0 = SquareCoverage(flake.size, U, V);
      outside = _mm256_cmp_ps(a0, All(0.0f), _CMP_LE_OQ);
    }
    const Ints a = Select(_mm256_castps_si256(outside), All(kOutsideFlake), Round(_mm256_mul_ps(a0, All(255.0f))));
    _mm256_storeu_si256(reinterpret_cast<Ints*>(cover + i), a);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(height + i), FacetHeight(flake, U, V));
  }
}

void DomeRunCoverAvx2(const SGlitterFlake& flake, const float* u, const float* v, int count,
                      float* cover, int32_t* rise) {
  const float F = flake.size;
  for (int i = 0; i < count; i += kLanes) {
    Floats r2;
    const Floats a0 = DiscCoverage(F, _mm256_loadu_ps(u + i), _mm256_loadu_ps(v + i), &r2);
    _mm256_storeu_ps(cover + i, a0);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(rise + i),
                        Round(_mm256_mul_ps(_mm256_sub_ps(All(F * F), r2), All(15.0f))));
  }
}
