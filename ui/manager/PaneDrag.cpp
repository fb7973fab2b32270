// Dragging a pane's frame by its grip or title bar: moving it (or its
// floating window), turning and scaling it about its anchor, or putting it
// back at the panel scale.
#include "framework/app/AppBase.h"
#include "framework/app/WindowDrag.h"
#include "framework/base/Result.h"
#include "framework/widgets/WidgetEvents.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/VirtualKeys.h"
#include "ui/manager/Pane.h"

// The order of the tests decides when several keys are held: menu with control turns, control with
// shift scales. No key, or no app to ask, means a plain move.
CTN3Pane::DragMode CTN3Pane::DragModeOfKeys() {
  CAppBase* app = GetApp();
  if (!app) return DragMode::kMove;
  if (app->IsKeyDown(platform::kKeyMenu)) return DragMode::kRotate;
  if (app->IsKeyDown(platform::kKeyControl)) return DragMode::kScale;
  if (app->IsKeyDown(platform::kKeyShift)) return DragMode::kReset;
  return DragMode::kMove;
}

// Needs m_frame; both drag handlers test it before they call. The turn goes back to 0 here, while
// the frame menu's reset goes back to m_panelRotation.
void CTN3Pane::ResetTransform() {
  m_frame->SetScale(m_panelScale, 1, 0, 0);
  m_frame->SetRotation(0.0f, 1, 1, 1);
  OnTransformChanged();
  SaveState();
}

// Moves by the difference from the last point taken: from (100, 50) to (103, 48) the centre goes
// by (3, -2). Whoever starts a move must first set m_dragPoint, in the same coordinates as the
// points that follow.
void CTN3Pane::FollowPointer(tCPoint rootPoint) {
  if (rootPoint == m_dragPoint) return;
  m_frame->MoveCentreBy(tCPointF(static_cast<float>(rootPoint.x - m_dragPoint.x),
                                 static_cast<float>(rootPoint.y - m_dragPoint.y)),
                        1, 1);
  m_dragPoint = rootPoint;
}

// Called once for each phase of a drag. The mode is chosen from the keys at the begin phase and
// kept in m_dragMode, so keys pressed or let go later do not change a drag under way.
int CTN3Pane::OnDragEvent(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point,
                          int phase) {
  auto* pane = reinterpret_cast<CTN3Pane*>(data);
  if (handled) *handled = widget;
  if (phase == kPhaseBegin) {
    // Stands until OnDragStart lets the drag through, so that after either early return the later
    // phases stop at the mode test below.
    pane->m_dragMode = DragMode::kTaken;
    const int start = pane->OnDragStart(widget, point);
    if (start == kResultHandled) return pane->SaveState();
    if (start) return start;
    pane->m_dragMode = DragModeOfKeys();
  }
  const DragMode mode = pane->m_dragMode;
  if (!pane->m_frame || !widget || mode == DragMode::kTaken) return 0;
  const bool floating = pane->m_paletteWindow != nullptr;
  // Pinning holds only a docked pane; a floating one can still be dragged.
  if (!floating && pane->m_pinned) return 0;
  if (mode == DragMode::kReset) {
    if (phase == kPhaseBegin) pane->ResetTransform();
    return 0;
  }
  if (mode == DragMode::kMove && floating)
    return DragWidgetStep(data, widget, handled, point, phase);
  tCPoint rootPoint = point;
  widget->LocalToRootPoint(rootPoint);
  // The transform drag takes the pointer in the frame's parent's terms.
  tCPoint parentPoint = rootPoint;
  if (CWidget* parent = pane->m_frame->GetParent()) parent->RootToLocalPoint(parentPoint);
  const int scaling = mode == DragMode::kScale ? 1 : 0;
  const int turning = mode == DragMode::kRotate ? 1 : 0;
  switch (phase) {
    case kPhaseBegin:
      pane->m_dragPoint = rootPoint;
      if (mode != DragMode::kMove)
        pane->m_frame->DragScaleRotate(parentPoint, kPhaseBegin, scaling, turning);
      return 0;
    case kPhaseContinue:
      if (mode == DragMode::kMove)
        pane->FollowPointer(rootPoint);
      else
        pane->m_frame->DragScaleRotate(parentPoint, kPhaseContinue, scaling, turning);
      return 0;
    case kPhaseEnd:
      // Scaling is reported once, when the drag ends; a move or a turn is only saved.
      if (mode == DragMode::kScale) pane->OnTransformChanged();
      pane->SaveState();
      return 0;
    default:
      return 0;
  }
}

// Runs the whole drag within one call, from the press until the left button is up, where
// OnDragEvent is called anew for each phase.
int CTN3Pane::TrackDrag(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point) {
  auto* pane = reinterpret_cast<CTN3Pane*>(data);
  if (handled) *handled = widget;
  const int start = pane->OnDragStart(widget, point);
  if (start == kResultHandled) return pane->SaveState();
  if (start) return start;
  CAppBase* app = GetApp();
  if (!pane->m_frame || !app) return 0;
  const bool floating = pane->m_paletteWindow != nullptr;
  if (!floating && pane->m_pinned) return 0;
  const DragMode mode = DragModeOfKeys();
  pane->m_dragMode = mode;
  if (mode == DragMode::kReset) {
    pane->ResetTransform();
    return 0;
  }
  if (mode == DragMode::kMove && floating) {
    // The window's drag end may dock the pane; the pane itself stays.
    if (const int result = DragWidget(data, widget, handled, point)) return result;
    return pane->SaveState();
  }
  // Starts from the cursor rather than from the press point, because FollowPointer is fed cursor
  // positions below.
  app->GetCursorPos(pane->m_dragPoint);
  // A tick may close the pane, which drops its frame.
  while (pane->m_frame && app->IsLeftButtonHeld()) {
    if (mode != DragMode::kMove) {
      // Called once, then the loop is left; only a move goes round it.
      pane->m_frame->TrackScaleRotate(mode == DragMode::kScale, mode == DragMode::kRotate);
      if (mode == DragMode::kScale && pane->m_frame) pane->OnTransformChanged();
      break;
    }
    app->RunTickNow();
    // The loop's own test ran before this tick, so the frame is tested again before FollowPointer
    // uses it.
    if (!pane->m_frame) break;
    tCPoint cursor;
    pane->FollowPointer(app->GetCursorPos(cursor));
  }
  return pane->SaveState();
}

// A press on the title bar is handed on as a press on the grip, its point converted through root
// coordinates, so OnDragStart gets the same widget for both.
int CTN3Pane::TitlePressCallback(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point) {
  auto* pane = reinterpret_cast<CTN3Pane*>(data);
  CWidget* grip = pane->m_grip ? static_cast<CWidget*>(pane->m_grip) : widget;
  if (grip != widget) {
    widget->LocalToRootPoint(point);
    grip->RootToLocalPoint(point);
  }
  return TrackDrag(data, grip, handled, point);
}
