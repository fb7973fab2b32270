/*
 * Measures turned rectangles: the box around all four corners, and the horizontal reach within a
 * band of rows.
 */
#include "framework/widgets/XFormQuad.h"

#include <algorithm>

#include "framework/base/LineGeometry.h"

tCRectF SQuadF::Bounds() const {
  tCRectF bounds(corner[0].x, corner[0].y, corner[0].x, corner[0].y);
  for (const tCPointF& c : corner) {
    bounds.left = std::min(bounds.left, c.x);
    bounds.top = std::min(bounds.top, c.y);
    bounds.right = std::max(bounds.right, c.x);
    bounds.bottom = std::max(bounds.bottom, c.y);
  }
  return bounds;
}

SQuadRowExtent QuadRowSpan(const SQuadF& quad, float y0, float y1) {
  SQuadRowExtent span{1e20f, -1e20f};
  const auto widen = [&span](float x) {
    span.min = std::min(span.min, x);
    span.max = std::max(span.max, x);
  };
  // Edges are straight, so the extremes lie at corners or band lines. The diamond (5,0), (10,5),
  // (5,10), (0,5) between 2 and 3 spans 2 to 8.
  for (int i = 0; i < 4; ++i) {
    const tCPointF a = quad.corner[i];
    const tCPointF b = quad.corner[(i + 1) % 4];
    if (a.y >= y0 && a.y <= y1) widen(a.x);
    for (const float y : {y0, y1}) {
      const float x = XAtYOnSegment(a, b, y);
      if (x != kNoCoordinate) widen(x);
    }
  }
  return span;
}
