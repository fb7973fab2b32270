#pragma once
#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "framework/base/Geometry.h"
#include "tools/base/StrokeGeometry.h"

// The nib's width at an along position (clamped to 0..1) of a piece whose
// cross-section runs from cOld by dE: the length of cOld + dE x along.
inline float NibWidthAt(float along, tCPointF cOld, tCPointF dE) {
  return std::sqrt(Length2(cOld + dE * std::clamp(along, 0.0f, 1.0f)));
}

// NibWidthAt for count positions, four at a time: the same IEEE steps lane
// by lane (the clamp keeps a negative zero as std::clamp does), so the same
// widths.
inline void NibWidths(const float* along, int count, tCPointF cOld, tCPointF dE, float* widths) {
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
  const __m128 oldX = _mm_set1_ps(cOld.x), oldY = _mm_set1_ps(cOld.y);
  const __m128 stepX = _mm_set1_ps(dE.x), stepY = _mm_set1_ps(dE.y);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128 a = _mm_min_ps(one, _mm_max_ps(zero, _mm_loadu_ps(along + i)));
    const __m128 x = _mm_add_ps(oldX, _mm_mul_ps(stepX, a));
    const __m128 y = _mm_add_ps(oldY, _mm_mul_ps(stepY, a));
    _mm_storeu_ps(widths + i, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y))));
  }
  for (; i < count; ++i) widths[i] = NibWidthAt(along[i], cOld, dE);
}
