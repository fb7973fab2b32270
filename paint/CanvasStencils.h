#pragma once
#include "framework/base/Array.h"
#include "framework/base/Geometry.h"

// How the stencils, rulers and guides bend a stroke. The stencil manager
// lives above the canvas, implements this and hands it to the canvas while
// it has stencils on it.
class CCanvasStencils {
 public:
  // A stroke begins: its next point is its first.
  virtual void BeginStroke() {}
  // Fills the list with the point or points a stroke must use in place of
  // the point; 0, or a failure code.
  virtual int ConstrainPoint(const tCPointF& point, tCArray<tCPointF>* points) = 0;

 protected:
  ~CCanvasStencils() = default;
};
