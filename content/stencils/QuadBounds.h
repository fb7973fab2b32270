#pragma once
#include <algorithm>
#include <array>
#include <cmath>

#include "framework/base/Geometry.h"

// Far beyond any view, yet near enough that the sides of a span, a few
// pixels added to them and their differences stay within an int.
inline constexpr float kQuadReach = 1.0e9f;

inline int RoundedWithinReach(float side) {
  return static_cast<int>(std::lround(std::clamp(side, -kQuadReach, kQuadReach)));
}

// The whole pixels a quadrilateral's corners span, each side rounded; a
// side beyond reach, as of a stencil placed far off, is kept at its edge.
inline tCRect QuadBounds(const std::array<tCPointF, 4>& quad) {
  float left = quad[0].x, right = quad[0].x, top = quad[0].y, bottom = quad[0].y;
  for (const tCPointF& p : quad) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  return {RoundedWithinReach(left), RoundedWithinReach(top), RoundedWithinReach(right),
          RoundedWithinReach(bottom)};
}
