#pragma once

#include "framework/base/Geometry.h"

// Rectangle arithmetic shared by regions and drawing code. Right and bottom
// are exclusive edges.

// Empty means a zero width or height; an inverted rectangle (right < left)
// is not empty by this test, and no region operation makes one.
inline bool RectIsEmpty(const tCRect& r) { return r.left == r.right || r.top == r.bottom; }

// Also false when the intersection is inverted.
inline bool RectsOverlap(const tCRect& a, const tCRect& b) {
  const int left = a.left > b.left ? a.left : b.left;
  const int right = a.right < b.right ? a.right : b.right;
  const int top = a.top > b.top ? a.top : b.top;
  const int bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
  return left < right && top < bottom;
}

// The right and bottom edges lie outside.
inline bool RectContains(const tCRect& r, tCPoint p) {
  return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

inline bool RectCovers(const tCRect& outer, const tCRect& inner) {
  return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
         inner.bottom <= outer.bottom;
}

// The larger left and top, the smaller right and bottom, not normalised:
// rectangles that miss each other give an inverted or empty result.
inline tCRect IntersectRects(const tCRect& a, const tCRect& b) {
  return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
          a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

// The intersection holds no pixel (inverted, or zero width or height).
inline bool RectIsEmptyOrInverted(const tCRect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

// The parts of a outside b, at most four, written to parts in the order
// top, bottom, left, right (top and bottom span a's full width); a alone when
// the two do not overlap, none when b covers a. Returns the count.
int SubtractRect(const tCRect& a, const tCRect& b, tCRect parts[4]);

// Places the size of source in target: centred at its own size when it fits,
// otherwise scaled down to the target's width or height (whichever keeps it
// inside) and centred on the other axis. Halves truncate toward zero.
void FitRectCentred(tCRect* out, const tCRect& source, const tCRect& target);

// The point moved by -s on both axes.
inline tCPointF operator-(tCPointF p, float s) { return {p.x - s, p.y - s}; }
