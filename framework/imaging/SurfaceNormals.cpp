/*
 * Turns slopes or a height with a direction into integer shading normals of length about 16383,
 * rounding each component half to even. Inputs without a direction are answered early with a
 * normal that has only a z part.
 */
#include "framework/imaging/SurfaceNormals.h"

#include <cmath>

#include "framework/base/FloatRounding.h"

void SurfaceNormalFromGradient(SSurfaceNormal* normal, int gx, int gy, float s) {
  if (!normal) return;
  if (gx == 0 && gy == 0) {
    *normal = {0, 0, 16384};
    return;
  }
  const float a = static_cast<float>(gx) * s;
  const float b = static_cast<float>(gy) * s;
  // 25000000 is 5000 squared, the fixed z part, so the root is never 0. With a = 3750 and b = 0
  // the length is 6250, and the result is (9830, 0, 13106).
  const float k = 16383.0f / std::sqrt(a * a + b * b + 25000000.0f);
  *normal = {RoundHalfEvenToInt(a * k), RoundHalfEvenToInt(b * k), RoundHalfEvenToInt(5000.0f * k)};
}

void SurfaceNormalFromHeight(SSurfaceNormal* normal, int dx, int dy, int h, float s) {
  if (!normal) return;
  // In 64 bits: h is any int, not only a 16-bit height.
  const int64_t level = int64_t{h} - 32767;
  // For h from 0 to 65535 z stays between -1 and 1, which the root of 1 - z * z below depends on.
  const float z = static_cast<float>(level) / 32768.0f;
  if (dx == 0 && dy == 0) {
    *normal = {0, 0, static_cast<int32_t>(level >> 1)};
    return;
  }
  const float e = static_cast<float>(dx) * s;
  const float d = static_cast<float>(dy) * s;
  // A strength of 0 flattens the slopes away: the case without a direction.
  if (e == 0.0f && d == 0.0f) {
    *normal = {0, 0, static_cast<int32_t>(level >> 1)};
    return;
  }
  // Stretches (e, d) to the length that z leaves over: at h = 32767 z is 0 and the whole 16383
  // lies in x and y.
  const float f = std::sqrt((1.0f - z * z) / (e * e + d * d)) * 16383.0f;
  *normal = {RoundHalfEvenToInt(e * f), RoundHalfEvenToInt(d * f),
             RoundHalfEvenToInt(z * 16383.0f)};
}
