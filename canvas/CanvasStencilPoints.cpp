/*
 * Fits tool points to the active stencils; without them, or without a widget, points pass
 * unchanged.
 */
#include "canvas/Canvas.h"

int CCanvas::ConstrainPointToStencils(const tCPointF& point, tCArray<tCPointF>* points) {
  if (stencilsActive && widget && stencils) return stencils->ConstrainPoint(point, points);
  points->RemoveAll();
  return points->Add(point);
}

int CCanvas::ConstrainStrokeStart(tCPointF* point) {
  if (!stencilsActive || !widget || !stencils) return 0;
  stencils->BeginStroke();
  tCArray<tCPointF> points;
  if (const int result = stencils->ConstrainPoint(*point, &points)) return result;
  // The last point found becomes the start; if none is found, the press keeps its position.
  if (points.GetCount() > 0) *point = points[points.GetCount() - 1];
  return 0;
}
