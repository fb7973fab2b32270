#pragma once
#include <algorithm>
#include <array>
#include <cmath>

#include "framework/base/Geometry.h"

// The whole pixels a quadrilateral's corners span, each side rounded.
inline tCRect QuadBounds(const std::array<tCPointF, 4>& quad) {
  float left = quad[0].x, right = quad[0].x, top = quad[0].y, bottom = quad[0].y;
  for (const tCPointF& p : quad) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  return {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
          static_cast<int>(std::lround(right)), static_cast<int>(std::lround(bottom))};
}
