/*
 * Forwards the canvas's lasso and ellipse calls to the cursor manager, which holds the path and
 * the marquee, so this adapter keeps no state beyond its reference to the manager.
 */
#include "ui/kit/CursorLassoPath.h"

#include <algorithm>

#include "ui/kit/CursorManager.h"

void CCursorLassoPath::BeginLasso(tCPointF point) { m_cursors.BeginLasso(point); }

void CCursorLassoPath::AppendLassoPoint(tCPointF point, int present) {
  m_cursors.AppendLassoPoint(point, present);
}

void CCursorLassoPath::AddLassoPoint(tCPointF point, int present) {
  m_cursors.MoveLassoEnd(point, present);
}

void CCursorLassoPath::SetLassoPoint(int index, tCPointF point, int present) {
  m_cursors.MoveLassoPoint(index, point, present);
}

void CCursorLassoPath::EndLasso(int present) { m_cursors.EndLasso(present); }

void CCursorLassoPath::ShowRubberEllipse(tCPointF corner, tCPointF other, int present) {
  m_cursors.UpdateEllipseMarquee(corner, other, present);
}

void CCursorLassoPath::EndRubberEllipse(tCPointF, tCPointF, int present) {
  m_cursors.EndEllipseMarquee(present);
}

tCPointF CCursorLassoPath::GetLassoPoint(int index) const {
  const tCArray<tCPointF>& path = m_cursors.GetLassoPath();
  // An empty path answers a default point, because the clamp below needs at least one element.
  // With three points, index 7 gives point 2 and index -1 gives point 0.
  if (path.GetCount() == 0) return {};
  return path[std::clamp(index, 0, path.GetCount() - 1)];
}

int CCursorLassoPath::GetLassoCount() const { return m_cursors.GetLassoPath().GetCount(); }
