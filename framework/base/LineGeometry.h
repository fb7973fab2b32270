#pragma once
#include "framework/base/Geometry.h"

// Crossings and distances of points, lines and segments, in single precision.

// The answer "there is none", in both coordinates where a point is returned.
inline constexpr float kNoCoordinate = -10000000.0f;

// The x where the infinite line through a and b reaches height y:
// kNoCoordinate only when the line is horizontal. Inline, as the fills ask
// it for every row.
inline float XAtYOnLine(tCPointF a, tCPointF b, float y) {
  const float dy = b.y - a.y;
  if (dy == 0.0f) return kNoCoordinate;
  return a.x + (y - a.y) / dy * (b.x - a.x);
}
// The same on the segment from a to b (a height equal to an end point's
// counts as on it); kNoCoordinate also when y is outside the segment's
// height range.
inline float XAtYOnSegment(tCPointF a, tCPointF b, float y) {
  if ((y > a.y && y > b.y) || (y < a.y && y < b.y)) return kNoCoordinate;
  return XAtYOnLine(a, b, y);
}

// Where segment p1-p2 meets segment p3-p4 (touching counts), or
// (kNoCoordinate, kNoCoordinate); parallel and collinear segments never meet.
tCPointF SegmentIntersection(tCPointF p1, tCPointF p2, tCPointF p3, tCPointF p4);

// Distance of p from the infinite line through a and b (from a when a = b).
float DistanceToLine(tCPointF a, tCPointF b, tCPointF p);
// Distance of p from the segment from a to b.
float DistanceToSegment(tCPointF a, tCPointF b, tCPointF p);
