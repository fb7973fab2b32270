// Where the transform overlay's frame lies in the view, the area it takes,
// what a point meets and the cursor there, so that the frame follows the
// view as it zooms, turns and moves.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/imaging/Image.h"
#include "framework/widgets/Widget.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

// Half the width of the area an edge takes, in window pixels.
constexpr float kEdgeReach = 3.25f;
// How far an edge may run across the main axis within one strip.
constexpr float kStripDrift = 20.0f;

// The rotation ring reaches this far round the frame, in window pixels.
constexpr float kRingReach = 24.0f;
// The least box a handle takes round its point, either way.
constexpr float kHandleReach = 10.0f;
constexpr double kTurn = 2.0 * std::numbers::pi;

int Rounded(float v) { return static_cast<int>(std::lround(v)); }

tCPointF Rotated(tCPointF p, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return {static_cast<float>(p.x * c - p.y * s), static_cast<float>(p.x * s + p.y * c)};
}

bool Within(tCPointF p, float halfWidth, float halfHeight) {
  return p.x >= -halfWidth && p.x <= halfWidth && p.y >= -halfHeight && p.y <= halfHeight;
}

// Half the box of a handle: 10 pixels, or the picture's half when larger.
tCPointF HandleReach(const CImage* image) {
  if (!image) return {kHandleReach, kHandleReach};
  return {std::max(kHandleReach, static_cast<float>(image->GetWidth()) / 2.0f),
          std::max(kHandleReach, static_cast<float>(image->GetHeight()) / 2.0f)};
}

// Whether the point lies in the handle's box at, turned with the handle.
bool InHandle(tCPointF point, tCPointF at, double angle, tCPointF reach) {
  const tCPointF local(point.x - static_cast<float>(Rounded(at.x)),
                       point.y - static_cast<float>(Rounded(at.y)));
  return Within(Rotated(local, angle), reach.x, reach.y);
}

tCPointF Midpoint(tCPointF a, tCPointF b) { return a + (b - a) / 2.0f; }

}  // namespace

float CXFormOverlayManager::FrameTurns() const {
  return (m_canvas ? m_canvas->GetRotation() : 0.0f) + m_current.rotation;
}

void CXFormOverlayManager::UpdateHandles(int present) {
  if (!IsActive() || !m_canvas || !m_widget) return;
  const tCRectF& b = m_current.bounds;
  const tCPointF corners[4] = {
      {b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
  for (int i = 0; i < 4; ++i)
    m_handlePoints[i] = m_canvas->CanvasToWindow(m_current.MapPoint(corners[i]));
  m_handlePoints[4] = m_canvas->CanvasToWindow(b.Centre() + m_current.pivot);
  InvalidateOverlay(m_handlePoints);
  std::copy_n(m_handlePoints, 5, m_drawnPoints);
  m_handlesValid = 1;
  if (present) Present();
}

void CXFormOverlayManager::EraseHandles(int present) {
  if (IsActive() && m_handlesValid && m_widget) InvalidateOverlay(m_drawnPoints);
  if (present) Present();
}

// The overlay's widget is see-through: its areas are invalidated with the
// view under them, which is drawn again before the frame.
void CXFormOverlayManager::InvalidateOverlay(const tCPointF* points) {
  if (m_changing || !m_widget) return;
  for (int i = 0; i < 4; ++i) InvalidateEdge(points[i], points[(i + 1) % 4]);
  const float g = FrameTurns();
  for (int i = 0; i < 4; ++i) InvalidatePicture(m_cornerImage, points[i], g + (i % 2) * 0.25f);
  if (m_sideImage) {
    for (int i = 0; i < 4; ++i) {
      const float turns = i % 2 ? g : g + 0.25f;
      InvalidatePicture(m_sideImage, Midpoint(points[i], points[(i + 1) % 4]), turns);
    }
  }
}

void CXFormOverlayManager::InvalidatePicture(const CImage* image, tCPointF at, float turns) {
  if (!image) return;
  const double angle = turns * kTurn;
  const float halfWidth = static_cast<float>(image->GetWidth()) / 2.0f;
  const float halfHeight = static_cast<float>(image->GetHeight()) / 2.0f;
  const float c = static_cast<float>(std::fabs(std::cos(angle)));
  const float s = static_cast<float>(std::fabs(std::sin(angle)));
  // The turned drawing samples up to two pixels beyond the picture's box,
  // and a half turn shifts it by one: the box is widened by two and
  // rounded outwards, or the frame leaves bits of its old corners behind.
  const float reachX = halfWidth * c + halfHeight * s + 2.0f;
  const float reachY = halfWidth * s + halfHeight * c + 2.0f;
  m_widget->InvalidateRect(tCRect(static_cast<int>(std::floor(at.x - reachX)),
                                  static_cast<int>(std::floor(at.y - reachY)),
                                  static_cast<int>(std::ceil(at.x + reachX)),
                                  static_cast<int>(std::ceil(at.y + reachY))),
                           0);
}

int CXFormOverlayManager::HitTest(tCPointF point) const {
  if (!IsActive() || !m_canvas || !m_widget) return kHitNothing;
  const XFormRecord& r = m_current;
  const double g = FrameTurns();
  const tCPointF cornerReach = HandleReach(m_cornerImage);
  for (int i = 0; i < 4; ++i) {
    const double angle = -(g + (i % 2) * 0.25) * kTurn;
    if (InHandle(point, m_handlePoints[i], angle, cornerReach)) return 2 * i;
  }
  if (r.flags & XFormRecord::kMayStretch) {
    const tCPointF sideReach = HandleReach(m_sideImage);
    for (int a = 0; a < 4; ++a) {
      const double angle = -(g + (a % 2 ? 0.0 : 0.25)) * kTurn;
      const tCPointF mid = Midpoint(m_handlePoints[a], m_handlePoints[(a + 1) % 4]);
      if (InHandle(point, mid, angle, sideReach)) return 2 * a + 1;
    }
  }
  if (r.scaleX == 0.0f || r.scaleY == 0.0f) return kHitNothing;
  // Into the frame's own unturned, unscaled coordinates about its centre.
  const tCPointF p = r.UnmapPoint(m_canvas->WindowToCanvas(point)) - r.bounds.Centre();
  const float halfWidth = (r.bounds.right - r.bounds.left) / 2.0f;
  const float halfHeight = (r.bounds.bottom - r.bounds.top) / 2.0f;
  if (Within(p, halfWidth, halfHeight)) return kHitInside;
  const float zoom = m_canvas->GetZoom();
  const float reachX = kRingReach / std::fabs(r.scaleX * zoom);
  const float reachY = kRingReach / std::fabs(r.scaleY * zoom);
  if (Within(p, halfWidth + reachX, halfHeight + reachY)) return kHitRing;
  return kHitNothing;
}

int CXFormOverlayManager::CursorForPoint(tCPointF point) const {
  if (!IsActive() || !m_canvas || !m_widget) return 0;
  static constexpr int kResizeCursors[8] = {
      kCursorResizeFalling, kCursorResizeVertical, kCursorResizeRising, kCursorResizeHorizontal,
      kCursorResizeFalling, kCursorResizeVertical, kCursorResizeRising, kCursorResizeHorizontal};
  const int k = ((static_cast<int>(std::lround(FrameTurns() * 8.0f)) % 8) + 8) % 8;
  const int hit = HitTest(point);
  if (hit >= 0 && hit <= 7) return kResizeCursors[(k + hit) % 8];
  if (hit == kHitInside) return kCursorMove;
  if (hit == kHitRing && (m_current.flags & XFormRecord::kMayRotate)) return kCursorRotate;
  return kCursorStandard;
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
    const tCRect area =
        alongX ? tCRect(Rounded(mainLow), Rounded(crossLow), Rounded(mainHigh), Rounded(crossHigh))
               : tCRect(Rounded(crossLow), Rounded(mainLow), Rounded(crossHigh), Rounded(mainHigh));
    m_widget->InvalidateRect(area, 0);
  }
}
