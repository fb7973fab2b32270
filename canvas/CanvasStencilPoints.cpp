#include "canvas/Canvas.h"

int CCanvas::ConstrainPointToStencils(const tCPointF& point, tCArray<tCPointF>* points) {
  if (stencilsActive && widget && stencils) return stencils->ConstrainPoint(point, points);
  points->RemoveAll();
  return points->Add(point);
}
