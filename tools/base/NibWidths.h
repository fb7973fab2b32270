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

// NibWidthAt four positions at a time: the same IEEE steps lane by lane,
// so the same widths.
struct SNibWidthLanes {
  SNibWidthLanes(tCPointF cOld, tCPointF dE)
      : oldX(_mm_set1_ps(cOld.x)), oldY(_mm_set1_ps(cOld.y)), stepX(_mm_set1_ps(dE.x)),
        stepY(_mm_set1_ps(dE.y)) {}

  // The widths at four alongs already clamped to 0..1.
  __m128 AtClamped(__m128 along) const {
    const __m128 x = _mm_add_ps(oldX, _mm_mul_ps(stepX, along));
    const __m128 y = _mm_add_ps(oldY, _mm_mul_ps(stepY, along));
    return _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)));
  }

  __m128 oldX, oldY, stepX, stepY;
};

// The clamp of four alongs to 0..1; it keeps a negative zero, as
// std::clamp does.
inline __m128 ClampedAlongs(__m128 along) {
  return _mm_min_ps(_mm_set1_ps(1.0f), _mm_max_ps(_mm_setzero_ps(), along));
}

