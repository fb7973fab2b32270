// The pointer, the wheel, two fingers and the keys on the transform
// overlay: each edits the current record and reports it to the target.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/app/AppBase.h"
#include "framework/app/GestureRecord.h"
#include "framework/app/KeyCodes.h"
#include "framework/app/StrokeQuitHold.h"
#include "framework/app/TickDemand.h"
#include "framework/widgets/ModalLoopDepth.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/Widget.h"
#include "paint/LayerBackbone.h"
#include "paint/ToolIds.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/ToolBase.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyUndoControl = 26;
// A wheel notch scales by this much of the scale per unit of the wheel.
constexpr float kWheelScaleStep = 0.001f;
constexpr float kSmallestWheelScale = 0.01f;
// Drags and two fingers keep the scales within these.
constexpr float kLargestDragScale = 50.0f;
constexpr float kSmallestDragScale = 1.0f / 50.0f;
// No scale comes nearer 0 than this, whatever the limits: the inverse
// mapping divides by it.
constexpr float kScaleFloor = 1.0f / 1000.0f;
// Shift snaps the rotation to 15 degrees.
constexpr float kSnapSteps = 24.0f;
// The move tool's setting that picks the layer under the pointer.
constexpr int kPickLayerId = static_cast<int>(0xB2D05E66u);
constexpr uint32_t kQueryCurrentTool = 0xFF0010E9u;
constexpr double kTurn = 2.0 * std::numbers::pi;

bool KeyHeld(int virtualKey) {
  CAppBase* app = GetApp();
  return app && app->IsKeyDown(virtualKey);
}

tCPointF Rotated(tCPointF p, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return {static_cast<float>(p.x * c - p.y * s), static_cast<float>(p.x * s + p.y * c)};
}

bool Finite(tCPointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Within the limits by size, keeping the sign of the scale it came from: a
// mirror is the flip flag's, never a scale through 0.
float Limited(float scale, float signOf, float smallest, float largest) {
  const float size = std::max(std::min(std::fabs(scale), largest), std::max(smallest, kScaleFloor));
  return std::signbit(signOf) ? -size : size;
}

// Shift keeps only the larger component of a move; equal ones move down.
tCPointF AxisLocked(tCPointF delta) {
  if (!KeyHeld(platform::kKeyShift)) return delta;
  if (std::fabs(delta.x) > std::fabs(delta.y)) return {delta.x, 0.0f};
  return {0.0f, delta.y};
}

// The pivot point stays where it is while the scales change from old to
// new: the pivot's new offset from the centre.
tCPointF ScaledPivot(tCPointF pivot, tCPointF oldScale, tCPointF newScale) {
  return {pivot.x * newScale.x / oldScale.x, pivot.y * newScale.y / oldScale.y};
}

}  // namespace

tCPointF CXFormOverlayManager::CursorInWindow() const {
  tCPoint screen;
  if (CAppBase* app = GetApp()) app->GetCursorPos(screen);
  const tCPointF origin = m_canvas ? m_canvas->GetWidgetOrigin() : tCPointF();
  return {static_cast<float>(screen.x) + origin.x, static_cast<float>(screen.y) + origin.y};
}

bool CXFormOverlayManager::RunDrag(int hit, float startDistance) {
  CAppBase* app = GetApp();
  if (!app || !m_canvas || !m_widget) return false;
  const XFormRecord& r = m_current;
  SDragStart& start = m_start;
  start.pointer = m_canvas->WindowToCanvas(CursorInWindow());
  start.scale = {r.scaleX, r.scaleY};
  start.offset = r.offset;
  start.pivot = r.pivot;
  start.rotation = r.rotation;
  start.pivotPoint = r.bounds.Centre() + r.pivot + r.offset;
  const tCPointF toPivot = start.pivotPoint - start.pointer;
  start.angle = std::atan2(toPivot.y, toPivot.x);
  start.distance = std::hypot(toPivot.x, toPivot.y);
  // A close or the session's end that comes during the drag waits for it:
  // the drag ends as a release would, before the canvas and the overlay's
  // widget go.
  const CStrokeQuitHold quitHold;
  const bool pushed = PushModalWidget(m_widget, 1) == 0;
  // A local loop like a control's press: what would delete widgets the
  // drag stands on waits for it.
  const CModalLoopScope counted;
  // The loop waits for a message: the ticks keep it going, and a release
  // that a pointer grab took brings none.
  const CTickHold ticks(1);
  bool started = startDistance <= 0.0f;
  if (started) Notify(kDragBegin, &m_current);
  tCPointF last = start.pointer;
  while (app->IsLeftButtonHeld() && !app->IsQuitting() && !quitHold.EndAsked()) {
    const tCPointF at = m_canvas->WindowToCanvas(CursorInWindow());
    if (at != last) {
      const tCPointF moved = at - start.pointer;
      if (!started && std::hypot(moved.x, moved.y) * m_canvas->GetZoom() >= startDistance) {
        started = true;
        Notify(kDragBegin, &m_current);
      }
      if (started && IsActive()) {
        DragStep(hit, at);
        ApplyChange(kDragStep, 1);
      }
      last = at;
    }
    if (app->PumpMessage() != 0) break;
  }
  // The last move and the release can come in one pump: the drag ends
  // where the button came up.
  int x = 0;
  int y = 0;
  if (started && IsActive() && platform::GetLeftButtonReleasePos(x, y)) {
    const tCPointF origin = m_canvas->GetWidgetOrigin();
    const tCPointF at = m_canvas->WindowToCanvas(
        {static_cast<float>(x) + origin.x, static_cast<float>(y) + origin.y});
    if (at != last) {
      DragStep(hit, at);
      ApplyChange(kDragStep, 1);
    }
  }
  if (started) Notify(kDragEnd, &m_current);
  if (pushed) RemoveModalWidget(m_widget);
  return started;
}

void CXFormOverlayManager::DragStep(int hit, tCPointF pointer) {
  XFormRecord& r = m_current;
  const SDragStart& s = m_start;
  const tCPointF toPivot = s.pivotPoint - pointer;
  if (hit >= 0 && hit <= 7 && (r.flags & XFormRecord::kMayScale)) {
    const float m = std::hypot(toPivot.x, toPivot.y) / s.distance;
    if (!std::isfinite(m)) return;
    tCPointF scale = s.scale;
    const bool sides = (r.flags & XFormRecord::kMayStretch) != 0;
    if (!sides || hit % 2 == 0 || hit == 3 || hit == 7) scale.x = s.scale.x * m;
    if (!sides || hit % 2 == 0 || hit == 1 || hit == 5) scale.y = s.scale.y * m;
    scale = {Limited(scale.x, s.scale.x, kSmallestDragScale, kLargestDragScale),
             Limited(scale.y, s.scale.y, kSmallestDragScale, kLargestDragScale)};
    const tCPointF pivot = ScaledPivot(s.pivot, s.scale, scale);
    const tCPointF offset = s.offset + s.pivot - pivot;
    if (!Finite(pivot) || !Finite(offset)) return;
    r.scaleX = scale.x;
    r.scaleY = scale.y;
    r.pivot = pivot;
    r.offset = offset;
  } else if (hit == kHitInside && (r.flags & XFormRecord::kMayMove)) {
    const tCPointF offset = s.offset + AxisLocked(pointer - s.pointer);
    if (Finite(offset)) r.offset = offset;
  } else if (hit == kHitRing && (r.flags & XFormRecord::kMayRotate)) {
    // On the pivot point the pointer has no angle.
    if (toPivot == tCPointF() || s.distance == 0.0f) return;
    float rotation =
        static_cast<float>((std::atan2(toPivot.y, toPivot.x) - s.angle) / kTurn) + s.rotation;
    if (KeyHeld(platform::kKeyShift)) rotation = std::nearbyint(rotation * kSnapSteps) / kSnapSteps;
    const double delta = static_cast<double>(rotation - s.rotation) * kTurn;
    const tCPointF pivot = Rotated(s.pivot, delta);
    const tCPointF offset = s.offset + s.pivot - pivot;
    if (!std::isfinite(rotation) || !Finite(pivot) || !Finite(offset)) return;
    r.offset = offset;
    r.pivot = pivot;
    r.rotation = rotation;
  }
}

void CXFormOverlayManager::OnLeftDown(CWidget** handled, tCPointF point) {
  if (m_highlights.IsPlacementActive()) {
    *handled = m_widget;
    m_highlights.RunPlacementDrag(point);
    return;
  }
  if (!IsActive() || !m_canvas || !m_widget) return;
  const int hit = HitTest(point);
  if (hit == kHitNothing) {
    tCCmdTarget* ended = m_target;
    CWidget* widget = m_widget;
    EndWith(kCommit);
    CToolBase* tool = nullptr;
    QueryBackbone(kQueryCurrentTool, this, PayloadOf(&tool));
    bool claimed = !tool || tool->GetToolId() != tool_id::kMove;
    if (!claimed) {
      // The move tool that works on the current layer only takes the press
      // over it as a move of the same layer again.
      CToolBase::SPropertyValue pick{kPickLayerId, 0.0f};
      tool->OnMessage(CToolBase::kMessageProperty, this, PayloadOf(&pick), 0);
      CLayerBackbone* backbone = GetLayerBackbone();
      tCCmdTarget* current = backbone ? backbone->GetCurrentLayerTarget() : nullptr;
      claimed = pick.value == 0.0f && current && current == ended;
    }
    if (claimed) *handled = widget;
    return;
  }
  *handled = m_widget;
  m_widget->TakeFocus(0);
  RunDrag(hit, 0.0f);
}

void CXFormOverlayManager::OnWheel(CWidget** handled, tCPointF point, int wheelX, int wheelY) {
  if (m_highlights.IsPlacementActive()) {
    *handled = m_widget;
    return;
  }
  if (HitTest(point) == kHitNothing) return;
  *handled = m_widget;
  XFormRecord& r = m_current;
  if (!KeyHeld(platform::kKeyControl)) {
    r.offset = r.offset - tCPointF(static_cast<float>(wheelX), static_cast<float>(wheelY)) / 3.0f;
    ApplyChange(kWheelStep, 1);
    return;
  }
  const auto stepped = [wheelY](float scale) {
    const float next = scale + scale * kWheelScaleStep * static_cast<float>(wheelY);
    return std::isfinite(next) ? Limited(next, scale, kSmallestWheelScale, INFINITY) : scale;
  };
  const tCPointF scale(stepped(r.scaleX), stepped(r.scaleY));
  if (scale.x == r.scaleX && scale.y == r.scaleY) return;
  // The pivot point keeps its place on the canvas.
  const tCPointF pivot = ScaledPivot(r.pivot, {r.scaleX, r.scaleY}, scale);
  const tCPointF offset = r.offset + r.pivot - pivot;
  if (!Finite(pivot) || !Finite(offset)) return;
  r.offset = offset;
  r.pivot = pivot;
  r.scaleX = scale.x;
  r.scaleY = scale.y;
  ApplyChange(kWheelStep, 1);
}

void CXFormOverlayManager::OnManipulation(CWidget** handled, const SGestureRecord& gesture,
                                          int phase) {
  if (m_highlights.IsPlacementActive()) {
    *handled = m_widget;
    return;
  }
  if (!IsActive() || !m_canvas || !m_widget) return;
  XFormRecord& r = m_current;
  SDragStart& s = m_start;
  // The fingers' travel on the canvas.
  const tCPointF pan =
      Rotated({gesture.translationX, gesture.translationY}, -m_canvas->GetRotation() * kTurn) /
      m_canvas->GetZoom();
  *handled = m_widget;
  if (phase == 0) {
    m_widget->TakeFocus(0);
    s.scale = {r.scaleX, r.scaleY};
    s.rotation = r.rotation;
    s.running = r.offset;
    s.pivot = r.pivot;
    s.pivotPoint = r.pivot + r.offset;
    s.lastPan = pan;
    Notify(kDragBegin, &m_current);
    return;
  }
  if (!Finite(pan) || !std::isfinite(gesture.scale) || !std::isfinite(gesture.rotation)) return;
  bool changed = false;
  if (pan != s.lastPan && (r.flags & XFormRecord::kMayMove)) {
    const tCPointF delta = pan - s.lastPan;
    r.offset = r.offset + delta;
    s.running = s.running + delta;
    s.pivotPoint = s.pivotPoint + delta;
    changed = true;
  }
  const tCPointF scale(
      Limited(s.scale.x * gesture.scale, s.scale.x, kSmallestDragScale, kLargestDragScale),
      Limited(s.scale.y * gesture.scale, s.scale.y, kSmallestDragScale, kLargestDragScale));
  if ((scale.x != r.scaleX || scale.y != r.scaleY) && (r.flags & XFormRecord::kMayScale)) {
    r.scaleX = scale.x;
    r.scaleY = scale.y;
    changed = true;
  }
  const float rotation = s.rotation - gesture.rotation;
  if (rotation != r.rotation && (r.flags & XFormRecord::kMayRotate)) {
    const double delta = -static_cast<double>(gesture.rotation) * kTurn;
    r.offset = s.pivotPoint + Rotated(s.running - s.pivotPoint, delta);
    r.pivot = Rotated(s.pivot, delta);
    r.rotation = rotation;
    changed = true;
  }
  if (changed) ApplyChange(kDragStep, 1);
  if (phase == 2) Notify(kDragEnd, &m_current);
  s.lastPan = pan;
}

void CXFormOverlayManager::OnKeyDown(CWidget** handled, int key) {
  if (!IsActive() || !m_canvas || !m_widget) return;
  const bool control = KeyHeld(platform::kKeyControl);
  const bool shift = KeyHeld(platform::kKeyShift);
  CWidget* widget = m_widget;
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
      if (m_current.flags & XFormRecord::kMayFlip) {
        m_current.flipX = m_current.flipX ? 0 : 1;
        ApplyChange(kKeyStep, 1);
      }
      break;
    case 'V':
    case 'v':
      if (m_current.flags & XFormRecord::kMayFlip) {
        m_current.flipY = m_current.flipY ? 0 : 1;
        ApplyChange(kKeyStep, 1);
      }
      break;
    case kKeyCodeLeft:
    case kKeyCodeRight:
    case kKeyCodeUp:
    case kKeyCodeDown: {
      if (!(m_current.flags & XFormRecord::kMayMove)) return;
      const float step = shift ? 10.0f : 1.0f;
      if (key == kKeyCodeLeft) m_current.offset.x -= step;
      if (key == kKeyCodeRight) m_current.offset.x += step;
      if (key == kKeyCodeUp) m_current.offset.y -= step;
      if (key == kKeyCodeDown) m_current.offset.y += step;
      ApplyChange(kKeyStep, 1);
      break;
    }
    default:
      return;
  }
  *handled = widget;
}
