#pragma once
#include "framework/base/Geometry.h"

// Crossings and distances of points, lines and segments, in single precision.

// The answer "there is none", in both coordinates where a point is returned.
inline constexpr float kNoCoordinate = -10000000.0f;

// The x where the segment from a to b reaches height y (a height equal to an
// end point's counts as on it); kNoCoordinate when y is outside the segment's
// height range or the segment is horizontal.
float XAtYOnSegment(tCPointF a, tCPointF b, float y);
// The same on the infinite line through a and b: kNoCoordinate only when the
// line is horizontal.
float XAtYOnLine(tCPointF a, tCPointF b, float y);

// Where segment p1-p2 meets segment p3-p4 (touching counts), or
// (kNoCoordinate, kNoCoordinate); parallel and collinear segments never meet.
tCPointF SegmentIntersection(tCPointF p1, tCPointF p2, tCPointF p3, tCPointF p4);

// Distance of p from the infinite line through a and b (from a when a = b).
float DistanceToLine(tCPointF a, tCPointF b, tCPointF p);
// Distance of p from the segment from a to b.
float DistanceToSegment(tCPointF a, tCPointF b, tCPointF p);
