#pragma once
#include "paint/light/Vec3.h"

// The luma and colour-difference form in which plain blending mixes paint.
// No offset is added, so both forms share one scale (0..255 or 0..1 alike).
inline SVec3 RgbToYCbCr(const SVec3& rgb) {
  return {0.299f * rgb.x + 0.587f * rgb.y + 0.114f * rgb.z,
          -0.16874f * rgb.x - 0.33126f * rgb.y + 0.5f * rgb.z,
          0.5f * rgb.x - 0.41869f * rgb.y - 0.08131f * rgb.z};
}

inline SVec3 YCbCrToRgb(const SVec3& ycc) {
  return {ycc.x + 1.402f * ycc.z, ycc.x - 0.344133f * ycc.y - 0.71414f * ycc.z,
          ycc.x + 1.772f * ycc.y};
}
