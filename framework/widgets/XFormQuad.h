#pragma once
#include "framework/base/Geometry.h"

// Four corners of a turned rectangle: top-left, top-right, bottom-right,
// bottom-left of what it was before turning.
struct SQuadF {
  tCPointF corner[4];

  static SQuadF OfRect(const tCRect& r) {
    const auto f = [](int v) { return static_cast<float>(v); };
    return {{{f(r.left), f(r.top)}, {f(r.right), f(r.top)}, {f(r.right), f(r.bottom)},
             {f(r.left), f(r.bottom)}}};
  }
  SQuadF Moved(tCPointF by) const {
    return {{corner[0] + by, corner[1] + by, corner[2] + by, corner[3] + by}};
  }
  tCRectF Bounds() const;
};

// The horizontal extent of the quad between the lines y0 and y1: corners
// within the band and the crossings of its edges with both lines. With
// nothing in the band the range stays inverted (1e20, -1e20).
struct SQuadRowExtent {
  float min;
  float max;
};
SQuadRowExtent QuadRowSpan(const SQuadF& quad, float y0, float y1);
