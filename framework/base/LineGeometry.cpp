#include "framework/base/LineGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

float SquaredLength(tCPointF v) { return v.x * v.x + v.y * v.y; }

// |cross| / L * sqrt(L) rather than |cross| / sqrt(L): the rounding callers
// have always seen.
float PerpendicularDistance(float cross, float squaredLength) {
  return std::fabs(cross) / squaredLength * std::sqrt(squaredLength);
}

// Closed intervals, so ranges that only touch overlap.
bool RangesOverlap(float a0, float a1, float b0, float b1) {
  return !(std::max(a0, a1) < b0 || b1 < std::min(a0, a1));
}

bool WithinZeroAnd(float value, float f) {
  return f > 0.0f ? (value >= 0.0f && value <= f) : (value >= f && value <= 0.0f);
}

}  // namespace

tCPointF SegmentIntersection(tCPointF p1, tCPointF p2, tCPointF p3, tCPointF p4) {
  const tCPointF none(kNoCoordinate, kNoCoordinate);
  const tCPointF a = p2 - p1;
  const tCPointF b = p3 - p4;

  // Bounding boxes first: the second segment's range is ordered by b's sign.
  if (b.x > 0.0f ? !RangesOverlap(p1.x, p2.x, p4.x, p3.x) : !RangesOverlap(p1.x, p2.x, p3.x, p4.x))
    return none;
  if (b.y > 0.0f ? !RangesOverlap(p1.y, p2.y, p4.y, p3.y) : !RangesOverlap(p1.y, p2.y, p3.y, p4.y))
    return none;

  // Signed areas: d / f is the crossing's parameter along the first segment,
  // e / f along the second; both must lie in [0, 1].
  const tCPointF c = p1 - p3;
  const float f = b.x * a.y - a.x * b.y;
  const float d = b.y * c.x - b.x * c.y;
  const float e = a.x * c.y - a.y * c.x;
  if (f == 0.0f || !WithinZeroAnd(d, f) || !WithinZeroAnd(e, f)) return none;
  return {p1.x + a.x * d / f, p1.y + a.y * d / f};
}

float DistanceToLine(tCPointF a, tCPointF b, tCPointF p) {
  const tCPointF v = b - a;
  const float squaredLength = SquaredLength(v);
  if (squaredLength == 0.0f) return std::sqrt(SquaredLength(p - a));
  return PerpendicularDistance(v.x * (a.y - p.y) - v.y * (a.x - p.x), squaredLength);
}

float DistanceToSegment(tCPointF a, tCPointF b, tCPointF p) {
  const tCPointF v = b - a;
  const tCPointF w = p - a;
  const float squaredLength = SquaredLength(v);
  if (squaredLength == 0.0f) return std::sqrt(SquaredLength(w));
  const float t = (v.x * w.x + v.y * w.y) / squaredLength;
  if (t >= 0.0f && t <= 1.0f) return PerpendicularDistance(v.x * w.y - v.y * w.x, squaredLength);
  // Beyond either end: the nearer end point.
  return std::sqrt(std::min(SquaredLength(w), SquaredLength(p - b)));
}
