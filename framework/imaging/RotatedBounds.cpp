/*
 * Turns the corners of a rectangle about a centre and gives back either the corners or the upright
 * box around them. Each corner is made relative to the centre and rotated, with sine and cosine
 * looked up once per call. The float versions shift each corner back before using it; the integer
 * version rounds and compares first, then shifts the finished box.
 */
#include "framework/imaging/RotatedBounds.h"

#include "framework/base/FloatRounding.h"
#include "framework/imaging/SineTable.h"

namespace {

tCPointF Rotate(tCPointF p, const SSineCosine& sc) {
  return {p.x * sc.cosine - p.y * sc.sine, p.x * sc.sine + p.y * sc.cosine};
}

}  // namespace

void RotatedCorners(const tCRect& r, float angle, tCPointF centre, float corners[8]) {
  const SSineCosine sc = TableSineCosine(angle);
  const tCPoint points[4] = {r.TopLeft(), r.TopRight(), r.BottomRight(), r.BottomLeft()};
  for (int i = 0; i < 4; ++i) {
    const tCPointF relative{static_cast<float>(points[i].x) - centre.x,
                            static_cast<float>(points[i].y) - centre.y};
    const tCPointF p = Rotate(relative, sc) + centre;
    corners[2 * i] = p.x;
    corners[2 * i + 1] = p.y;
  }
}

tCRectF RotatedRectBounds(const tCRectF& r, float angle, tCPointF centre) {
  const SSineCosine sc = TableSineCosine(angle);
  const tCPointF points[4] = {r.TopLeft(), r.TopRight(), r.BottomRight(), r.BottomLeft()};
  // The start values are inside out so that the first corner replaces all four. The tests below
  // have no else because that corner must set both minimum and maximum.
  tCRectF bounds{1.0e23f, 1.0e23f, -1.0e23f, -1.0e23f};
  for (const tCPointF& corner : points) {
    const tCPointF p = Rotate(corner - centre, sc) + centre;
    if (p.x < bounds.left) bounds.left = p.x;
    if (p.x > bounds.right) bounds.right = p.x;
    if (p.y < bounds.top) bounds.top = p.y;
    if (p.y > bounds.bottom) bounds.bottom = p.y;
  }
  return bounds;
}

tCRectF RotatedRectBoundsCentred(const tCRectF& r, float angle) {
  return RotatedRectBounds(r, angle, r.Centre());
}

tCRect RotatedIntRectBounds(const tCRect& r, float angle, tCPoint centre) {
  const SSineCosine sc = TableSineCosine(angle);
  const tCPoint points[4] = {r.TopLeft(), r.TopRight(), r.BottomRight(), r.BottomLeft()};
  int minX = 0x1FFFFFFF, minY = 0x1FFFFFFF, maxX = -0x1FFFFFFF, maxY = -0x1FFFFFFF;
  for (const tCPoint& corner : points) {
    const tCPoint relative = corner - centre;
    const tCPointF p = Rotate({static_cast<float>(relative.x), static_cast<float>(relative.y)}, sc);
    // Rounding relative to the centre makes the box follow exactly when rectangle and centre move
    // together by whole pixels. A quarter turn of (0, 0, 4, 2) about (2, 1) spans (-1, -2) to (1,
    // 2) here and returns (1, -1, 3, 3).
    const int x = RoundHalfEvenToInt(p.x);
    const int y = RoundHalfEvenToInt(p.y);
    if (x < minX) minX = x;
    if (x > maxX) maxX = x;
    if (y < minY) minY = y;
    if (y > maxY) maxY = y;
  }
  return tCRect{minX, minY, maxX, maxY} + centre;
}

tCRect RotatedIntRectBoundsCentred(const tCRect& r, float angle) {
  return RotatedIntRectBounds(r, angle, r.Centre());
}
