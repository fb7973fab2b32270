#pragma once
#include <cmath>

#include "framework/base/Geometry.h"

// A full turn as the transform widgets count it, in single precision.
inline constexpr float kTurnRadians = 6.2831855f;

// The point turned by the angle (positive is clockwise on screen, where y
// grows downward).
inline tCPointF TurnByRadians(tCPointF p, float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

inline tCPointF TurnByTurns(tCPointF p, float turns) { return TurnByRadians(p, turns * kTurnRadians); }

inline tCPointF ToFloat(tCPoint p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
