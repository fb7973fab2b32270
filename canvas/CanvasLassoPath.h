#pragma once
#include <vector>

#include "framework/base/Geometry.h"

// The rubber line or lasso that a canvas drag shows while it runs, in
// window coordinates. The cursor manager draws it once it registers
// itself with the canvas; until then this base keeps the points and
// draws nothing, so that the drags still work. Present: the window shows
// the change at once.
class CCanvasLassoPath {
 public:
  virtual ~CCanvasLassoPath() = default;
  virtual void BeginLasso(tCPointF point) {
    points.clear();
    points.push_back(point);
  }
  virtual void AppendLassoPoint(tCPointF point, int /*present*/) { points.push_back(point); }
  // The path's last point moves to the point; a single point is kept as
  // the start and the new one joins it; an empty path stays empty.
  virtual void AddLassoPoint(tCPointF point, int /*present*/) {
    if (points.empty()) return;
    if (points.size() == 1) points.push_back(point);
    points.back() = point;
  }
  // Nothing for an index outside the path.
  virtual void SetLassoPoint(int index, tCPointF point, int /*present*/) {
    if (index >= 0 && index < GetLassoCount()) points[static_cast<size_t>(index)] = point;
  }
  virtual void EndLasso(int /*present*/) { points.clear(); }
  // The ellipse inscribed in the two corners replaces the last one shown.
  virtual void ShowRubberEllipse(tCPointF /*corner*/, tCPointF /*other*/, int /*present*/) {}
  // The ellipse is taken off and the path emptied.
  virtual void EndRubberEllipse(tCPointF /*corner*/, tCPointF /*other*/, int /*present*/) {
    points.clear();
  }
  // The point at the index clamped to the path; (0, 0) for an empty path.
  virtual tCPointF GetLassoPoint(int index) const {
    if (points.empty()) return {};
    if (index < 0) index = 0;
    if (index >= GetLassoCount()) index = GetLassoCount() - 1;
    return points[static_cast<size_t>(index)];
  }
  virtual int GetLassoCount() const { return static_cast<int>(points.size()); }

 private:
  std::vector<tCPointF> points;
};
