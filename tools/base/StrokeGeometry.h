#pragma once
#include <cmath>

#include "framework/base/Geometry.h"
#include "framework/base/StrokePoint.h"
#include "framework/imaging/RectHelpers.h"

// The small vector helpers of stroke stepping, on positions only.

inline tCPointF PositionOf(const SPenSample& s) { return {s.x, s.y}; }
inline float Length2(tCPointF v) { return v.x * v.x + v.y * v.y; }
inline float Distance(tCPointF a, tCPointF b) { return std::sqrt(Length2(a - b)); }
inline float Distance2(const SPenSample& a, const SPenSample& b) {
  return Length2(PositionOf(a) - PositionOf(b));
}
inline tCPointF LeftNormal(tCPointF v) { return {-v.y, v.x}; }
// A zero vector stays as it is.
inline tCPointF Normalised(tCPointF v) {
  const float length2 = Length2(v);
  return length2 > 0.0f ? v / std::sqrt(length2) : v;
}

// The path a -> b -> c turns back by more than a right angle at b.
inline bool TurnsBack(tCPointF a, tCPointF b, tCPointF c) {
  return Length2(c - b) + Length2(b - a) > Length2(c - a);
}

// The mean of two samples; the first gives rotation and the carried value.
inline SStrokePoint Midpoint(const SStrokePoint& a, const SStrokePoint& b) {
  return SStrokePoint((a + b) / 2.0f, 0);
}

// The cross-section axis of a nib held at a fixed angle to the pen's
// rotation, both in turns.
inline tCPointF FixedAxis(float rotation, float angle) {
  const float a = (1.75f - rotation + angle) * 6.2831855f;
  return {std::sin(a), std::cos(a)};
}

// Unites a further painted area into an area; empty ones add nothing.
inline void UniteArea(tCRect* into, const tCRect& more) {
  if (RectIsEmptyOrInverted(*into)) {
    *into = more;
  } else if (!RectIsEmptyOrInverted(more)) {
    *into = into->Union(more);
  }
}
