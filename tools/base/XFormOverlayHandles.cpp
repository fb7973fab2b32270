// Where the transform overlay's frame lies in the view and the area it
// takes, so that the frame follows the view as it zooms, turns and moves.

#include <algorithm>
#include <cmath>

#include "framework/widgets/Widget.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

// Half the width of the area an edge takes, in window pixels.
constexpr float kEdgeReach = 3.25f;
// How far an edge may run across the main axis within one strip.
constexpr float kStripDrift = 20.0f;

int Rounded(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

void CXFormOverlayManager::UpdateHandles(int present) {
  if (!IsActive() || !m_canvas || !m_widget) return;
  const tCRectF& b = m_current.bounds;
  const tCPointF corners[4] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom},
                               {b.left, b.bottom}};
  for (int i = 0; i < 4; ++i)
    m_handlePoints[i] = m_canvas->CanvasToWindow(m_current.MapPoint(corners[i]));
  m_handlePoints[4] = m_canvas->CanvasToWindow(b.Centre() + m_current.pivot);
  InvalidateOverlay(m_handlePoints);
  std::copy_n(m_handlePoints, 5, m_drawnPoints);
  m_handlesValid = 1;
  if (present) Present();
}

void CXFormOverlayManager::InvalidateOverlay(const tCPointF* points) {
  for (int i = 0; i < 4; ++i) InvalidateEdge(points[i], points[(i + 1) % 4]);
}

void CXFormOverlayManager::InvalidateEdge(tCPointF a, tCPointF b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float length = std::hypot(dx, dy);
  if (length == 0.0f) return;
  // Along the longer axis; the other one is the cross axis.
  const bool alongX = std::fabs(dx) >= std::fabs(dy);
  const float mainFrom = alongX ? a.x : a.y;
  const float crossFrom = alongX ? a.y : a.x;
  const float mainExtent = alongX ? dx : dy;
  const float crossExtent = alongX ? dy : dx;
  float strip = length + 2.0f * kEdgeReach;
  if (crossExtent != 0.0f)
    strip = std::min(strip, std::fabs(kStripDrift * mainExtent / crossExtent));
  const float slope = crossExtent / mainExtent;
  const float lo = std::min(mainFrom, mainFrom + mainExtent);
  const float hi = std::max(mainFrom, mainFrom + mainExtent);
  for (float start = lo; start < hi; start += strip) {
    const float end = std::min(start + strip, hi);
    const float crossA = crossFrom + (start - mainFrom) * slope;
    const float crossB = crossFrom + (end - mainFrom) * slope;
    const float mainLow = start - kEdgeReach;
    const float mainHigh = end + kEdgeReach;
    const float crossLow = std::min(crossA, crossB) - kEdgeReach;
    const float crossHigh = std::max(crossA, crossB) + kEdgeReach;
    const tCRect area = alongX ? tCRect(Rounded(mainLow), Rounded(crossLow), Rounded(mainHigh),
                                        Rounded(crossHigh))
                               : tCRect(Rounded(crossLow), Rounded(mainLow), Rounded(crossHigh),
                                        Rounded(mainHigh));
    m_widget->InvalidateRectInFrame(area, 0);
  }
}
