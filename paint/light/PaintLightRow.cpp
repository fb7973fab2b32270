/*
 * Lights rows of pixels and turns height gradients into rows of normals. Each row function walks
 * from x0 to x1 inclusive in up to three stages, AVX2 steps, SSE4.2 steps and single pixels, each
 * starting at the column where the one before stopped. A pixel's result must not depend on its
 * stage, so the lanes round and compare as the scalar code does. LightsFitRowSteps and
 * MapFitsRowSteps are for callers to ask beforehand; the row functions do not repeat them.
 */
#include "paint/light/PaintLightRow.h"

#include <smmintrin.h>

#include "paint/blend/VectorLanesSse42.h"
#include "paint/light/PaintLightRowSteps.h"

// Four lanes at a time in SSE4.2, or eight in AVX2 where the processor has
// it; ApplyPaintLighting finishes the row.

namespace {

// The operations the shared step templates are given for SSE4.2; the AVX2 set offers the same
// names, so the two have to change together.
struct Sse42 : SSse42Lanes {
  using Ints = Register;
  using Floats = __m128;

  static Floats LoadFloats(const float* at) { return _mm_loadu_ps(at); }
  static void StoreFloats(float* at, Floats v) { _mm_storeu_ps(at, v); }
  static Floats SetFloats(float v) { return _mm_set1_ps(v); }
  static Floats AddFloats(Floats a, Floats b) { return _mm_add_ps(a, b); }
  static Floats SubtractFloats(Floats a, Floats b) { return _mm_sub_ps(a, b); }
  static Floats MultiplyFloats(Floats a, Floats b) { return _mm_mul_ps(a, b); }
  static Floats DivideFloats(Floats a, Floats b) { return _mm_div_ps(a, b); }
  static Floats MaxFloats(Floats a, Floats b) { return _mm_max_ps(a, b); }
  // A lane becomes all ones where a is above 0; 0 and NaN give no bits, matching the test d > 0 in
  // LightStrength.
  static Ints PositiveLanes(Floats a) {
    return _mm_castps_si128(_mm_cmpgt_ps(a, _mm_setzero_ps()));
  }
  static Floats ToFloats(Ints a) { return _mm_cvtepi32_ps(a); }
  // Rounds in the current mode, as std::nearbyint does in SumLights, so both give the same
  // integers.
  static Ints RoundToInt(Floats v) {
    return _mm_cvtps_epi32(_mm_round_ps(v, _MM_FROUND_CUR_DIRECTION | _MM_FROUND_NO_EXC));
  }
  // Works in double like the scalar lookup, two lanes at a time, because a float's 24 bits cannot
  // hold every 16.16 position exactly.
  static Ints MapPosition(Floats n, int size) {
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d half = _mm_set1_pd(32768.0);
    const __m128d span = _mm_set1_pd(static_cast<double>(size - 1));
    const auto position = [&](__m128d d) {
      const __m128d scaled = _mm_mul_pd(_mm_mul_pd(_mm_add_pd(d, one), half), span);
      const __m128d rounded = _mm_round_pd(scaled, _MM_FROUND_CUR_DIRECTION | _MM_FROUND_NO_EXC);
      return _mm_cvttpd_epi32(_mm_max_pd(rounded, _mm_setzero_pd()));
    };
    return _mm_unpacklo_epi64(position(_mm_cvtps_pd(n)),
                              position(_mm_cvtps_pd(_mm_movehl_ps(n, n))));
  }
};

float SquaredLength(const SVec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// A NaN fails both comparisons, so a light holding one is refused.
bool Within(float v, float low, float high) { return v >= low && v <= high; }

}  // namespace

bool LightsFitRowSteps(const tCArray<SRenderLight>& lights) {
  // Bounds of the sums for normals of unit length: each light's diffuse
  // weight below 256 x alpha x |direction|, its specular below
  // 256 x specular / 4 for shininess of 1 or more.
  double shine = 0.0;
  double diffuse = 0.0;
  for (int i = 0; i < lights.GetCount(); ++i) {
    const SRenderLight& light = lights[i];
    if (!Within(SquaredLength(light.direction), 0.0f, 1.0001f)) return false;
    // The factors 257 and 1.0001 leave room for rounding. One default light comes to about 32899
    // here and 16449 for shine, which makes a total near 58.8 million, far below the limit.
    diffuse += 257.0 * static_cast<double>(light.colour >> 24) * 1.0001;
    if (light.specular == 0) continue;
    if (!Within(SquaredLength(light.halfVector), 0.0f, 1.0001f) ||
        !Within(light.shininessF, 1.0f, 10000.0f) || !Within(light.specularF, 0.0f, 10000.0f))
      return false;
    shine += 2.0 * 257.0 * light.specularF + 1.0;
  }
  // (c + 768) x shine + the reflection (below 2^25) + diffuse x c.
  return shine * 1023.0 + diffuse * 255.0 + 33554432.0 < 2147483647.0;
}

void ApplyPaintLightingRow(const tCArray<SRenderLight>& lights, const SNormalRow& normals,
                           const uint32_t* attributes, PixelARGB* colours, int x0, int x1,
                           const CImNav8* reflection, PixelARGB* glowRow,
                           ELayerRowKernels kernels) {
  int x = x0;
  if (kernels == ELayerRowKernels::kAvx2)
    x = LightRowAvx2(lights, normals, attributes, colours, x, x1, reflection, glowRow);
  // These steps run for every value of kernels, unlike in the alpha row, where kReference skips
  // them.
  x = light_row_steps::LightRow<Sse42>(lights, normals, attributes, colours, x, x1, reflection,
                                       glowRow);
  for (; x <= x1; ++x) {
    // Columns 2k and 2k + 1 share a glow pixel, so the order in which they are lit affects the
    // blend.
    PixelARGB* glow = glowRow ? glowRow + (x >> 1) : nullptr;
    colours[x] =
        ApplyPaintLighting(lights, {normals.x[x], normals.y[x], normals.z[x]}, colours[x],
                           reflection, attributes[x] >> 16, (attributes[x] & 0xFFu) + 1, glow);
  }
}

bool MapFitsRowSteps(const CImNav8* reflection) {
  // At 16384 a side the largest position is 16383 x 65536 = 1073676288, which fits the signed
  // 32-bit lanes of MapPosition. A null map gives false, although the alpha row accepts one.
  return reflection && reflection->IsValid() && reflection->GetWidth() >= 2 &&
         reflection->GetHeight() >= 2 && reflection->GetWidth() <= 16384 &&
         reflection->GetHeight() <= 16384;
}

void ApplyPaintLightingAlphaRow(const tCArray<SRenderLight>& lights, const SNormalRow& normals,
                                const uint32_t* attributes, const PixelARGB* colours, int x0,
                                int x1, const CImNav8* reflection, PixelARGB* out,
                                ELayerRowKernels kernels) {
  int x = x0;
  if (kernels == ELayerRowKernels::kAvx2)
    x = LightAlphaRowAvx2(lights, normals, attributes, colours, x, x1, reflection, out);
  if (kernels != ELayerRowKernels::kReference)
    x = light_row_steps::LightAlphaRow<Sse42>(lights, normals, attributes, colours, x, x1,
                                              reflection, out);
  for (; x <= x1; ++x)
    out[x] = ApplyPaintLightingAlpha(lights, {normals.x[x], normals.y[x], normals.z[x]}, colours[x],
                                     reflection, attributes[x] >> 16, (attributes[x] & 0xFFu) + 1,
                                     nullptr);
}

void GradientNormalsRow(const float* dx, const float* dy, float depth, const SNormalsOut& out,
                        int x0, int x1, ELayerRowKernels kernels) {
  int x = x0;
  if (kernels == ELayerRowKernels::kAvx2) x = GradientNormalsAvx2(dx, dy, depth, out, x, x1);
  if (kernels != ELayerRowKernels::kReference)
    x = light_row_steps::GradientNormals<Sse42>(dx, dy, depth, out, x, x1);
  for (; x <= x1; ++x) {
    // The whole normal is computed before anything is stored, since dx and dy may be out.x and
    // out.y.
    const SVec3 normal = GradientNormal(dx[x], dy[x], depth);
    out.x[x] = normal.x;
    out.y[x] = normal.y;
    out.z[x] = normal.z;
  }
}
