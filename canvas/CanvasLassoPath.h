#pragma once
#include <vector>

#include "framework/base/Geometry.h"

// The rubber line or lasso that a canvas drag shows while it runs, in
// window coordinates. The cursor manager draws it once it registers
// itself with the canvas; until then this base keeps the points and
// draws nothing, so that the drags still work.
class CCanvasLassoPath {
 public:
  virtual ~CCanvasLassoPath() = default;
  virtual void BeginLasso(tCPointF point) {
    points.clear();
    points.push_back(point);
  }
  // The line's end moves to the point (present: the window shows it at once).
  virtual void AddLassoPoint(tCPointF point, int /*present*/) { points.push_back(point); }
  virtual void EndLasso(int /*present*/) { points.clear(); }
  virtual tCPointF GetLassoPoint(int index) const { return points[static_cast<size_t>(index)]; }
  virtual int GetLassoCount() const { return static_cast<int>(points.size()); }

 private:
  std::vector<tCPointF> points;
};
