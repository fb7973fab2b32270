// The keys and the wheel on the transform overlay: each edits the current
// record one step and reports it to the target.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/app/AppBase.h"
#include "framework/app/KeyCodes.h"
#include "platform/VirtualKeys.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

constexpr uint32_t kMayMove = 1;
constexpr uint32_t kMayFlip = 32;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyUndoControl = 26;
// The rotation ring reaches this far round the frame, in window pixels.
constexpr float kRingReach = 24.0f;
// A wheel notch scales by this much of the scale per unit of the wheel.
constexpr float kWheelScaleStep = 0.001f;
constexpr float kSmallestWheelScale = 0.01f;

bool KeyHeld(int virtualKey) {
  CAppBase* app = GetApp();
  return app && app->IsKeyDown(virtualKey);
}

tCPointF Rotated(tCPointF p, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return {static_cast<float>(p.x * c - p.y * s), static_cast<float>(p.x * s + p.y * c)};
}

bool Within(tCPointF p, float halfWidth, float halfHeight) {
  return p.x >= -halfWidth && p.x <= halfWidth && p.y >= -halfHeight && p.y <= halfHeight;
}

}  // namespace

int CXFormOverlayManager::HitTest(tCPointF point) const {
  if (!IsActive() || !m_canvas || !m_widget) return kHitNothing;
  const XFormRecord& r = m_current;
  if (r.scaleX == 0.0f || r.scaleY == 0.0f) return kHitNothing;
  // Into the frame's own unturned, unscaled coordinates about its centre.
  const tCPointF centre = r.bounds.Centre();
  tCPointF p = m_canvas->WindowToCanvas(point) - (centre + r.offset);
  p = Rotated(p, -r.rotation * 2.0 * std::numbers::pi);
  p = {p.x / r.scaleX, p.y / r.scaleY};
  const float halfWidth = (r.bounds.right - r.bounds.left) / 2.0f;
  const float halfHeight = (r.bounds.bottom - r.bounds.top) / 2.0f;
  if (Within(p, halfWidth, halfHeight)) return kHitInside;
  const float zoom = m_canvas->GetZoom();
  const float reachX = kRingReach / std::fabs(r.scaleX * zoom);
  const float reachY = kRingReach / std::fabs(r.scaleY * zoom);
  if (Within(p, halfWidth + reachX, halfHeight + reachY)) return kHitRing;
  return kHitNothing;
}

void CXFormOverlayManager::OnKeyDown(CWidget** handled, int key) {
  if (!IsActive() || !m_canvas || !m_widget) return;
  const bool control = KeyHeld(platform::kKeyControl);
  const bool shift = KeyHeld(platform::kKeyShift);
  switch (key) {
    case kKeyTab:
      Notify(kCommit, &m_current);
      Notify(shift ? kPreviousObject : kNextObject, &m_current);
      break;
    case kKeyEnter:
      EndWith(kCommit);
      break;
    case 'Z':
    case 'z':
      if (!control) return;
      [[fallthrough]];
    case kKeyCodeEscape:
    case kKeyUndoControl:
      Cancel();
      break;
    case 'H':
    case 'h':
      if (m_current.flags & kMayFlip) {
        m_current.flipX = m_current.flipX ? 0 : 1;
        ApplyChange(kKeyStep);
      }
      break;
    case 'V':
    case 'v':
      if (m_current.flags & kMayFlip) {
        m_current.flipY = m_current.flipY ? 0 : 1;
        ApplyChange(kKeyStep);
      }
      break;
    case kKeyCodeLeft:
    case kKeyCodeRight:
    case kKeyCodeUp:
    case kKeyCodeDown: {
      if (!(m_current.flags & kMayMove)) return;
      const float step = shift ? 10.0f : 1.0f;
      if (key == kKeyCodeLeft) m_current.offset.x -= step;
      if (key == kKeyCodeRight) m_current.offset.x += step;
      if (key == kKeyCodeUp) m_current.offset.y -= step;
      if (key == kKeyCodeDown) m_current.offset.y += step;
      ApplyChange(kKeyStep);
      break;
    }
    default:
      return;
  }
  *handled = m_widget;
}

void CXFormOverlayManager::OnWheel(CWidget** handled, tCPointF point, int wheelX, int wheelY) {
  if (HitTest(point) == kHitNothing) return;
  *handled = m_widget;
  XFormRecord& r = m_current;
  if (!KeyHeld(platform::kKeyControl)) {
    r.offset = r.offset - tCPointF(static_cast<float>(wheelX), static_cast<float>(wheelY)) / 3.0f;
    ApplyChange(kWheelStep);
    return;
  }
  const auto stepped = [wheelY](float scale) {
    return std::max(scale + scale * kWheelScaleStep * static_cast<float>(wheelY),
                    kSmallestWheelScale);
  };
  const float scaleX = stepped(r.scaleX);
  const float scaleY = stepped(r.scaleY);
  if (scaleX == r.scaleX && scaleY == r.scaleY) return;
  // The pivot point keeps its place on the canvas.
  const tCPointF pivot(r.pivot.x * scaleX / r.scaleX, r.pivot.y * scaleY / r.scaleY);
  r.offset = r.offset + r.pivot - pivot;
  r.pivot = pivot;
  r.scaleX = scaleX;
  r.scaleY = scaleY;
  ApplyChange(kWheelStep);
}
