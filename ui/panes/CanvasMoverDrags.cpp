// The canvas mover's drags: the pan and zoom buttons, the dial, and the
// quarter-turn buttons that drag the pane once the pointer left them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "canvas/Canvas.h"
#include "canvas/TransformOverlayHider.h"
#include "framework/app/AppBase.h"
#include "framework/base/ModalGuards.h"
#include "framework/base/Result.h"
#include "framework/widgets/ImWidget.h"
#include "ui/kit/Control.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/manager/PointerImageUpdater.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/CanvasMoverMessages.h"
#include "ui/panes/CanvasMoverPane.h"
#include "ui/panes/PointerPosition.h"

using namespace canvas_mover;

namespace {

tCPoint ScreenPointer() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

}  // namespace

// One drag of a view button or the dial, from press to release.
struct CTN3CanvasMoverPane::SViewDrag {
  CTN3CanvasMoverPane* pane = nullptr;
  tCPoint start;
  tCPoint last;
  // Set by the steps at the first change of the pointer's position; the pan and zoom drags answer
  // kResultHandled if it is set and 0 if not.
  bool moved = false;
  // The zoom drag.
  float startZoom = 1.0f;
  // The last zoom sent, so that moving on past a limit does not send the same value again.
  float sentZoom = 1.0f;
  // The rotation drag: the angle at the press and the press's direction.
  float startAngle = 0.0f;
  // In radians, whereas startAngle is in turns; RotationStep converts the difference.
  double pressDirection = 0.0;
  CWidget* dial = nullptr;
  // Filled in by BeginViewDrag and used without a check by EndViewDrag.
  CCanvas* canvas = nullptr;
  // What the frame hides and shows again.
  CTransformOverlayHider overlay;
  CursorStateSaver cursors;
};

// Answers false before anything has changed when there is no canvas or canvas widget, so the
// caller has nothing to undo. After true, EndViewDrag must follow to show the overlay, end the
// interactive change, fade the pane back and restore the cursors.
bool CTN3CanvasMoverPane::BeginViewDrag(SViewDrag& drag) {
  CCanvas* canvas = QueryCanvas();
  if (!canvas || !canvas->GetWidget()) return false;
  drag.canvas = canvas;
  CTN3UIManager* manager = GetUIManager();
  if (CPointerImageUpdater* cursors = manager ? manager->GetCursorUpdater() : nullptr)
    cursors->UpdateCursor(canvas->GetWidget(), nullptr, 1);
  drag.cursors.Save();
  SendToBackbone(kMessageViewChangingInteractively, this, 0);
  drag.overlay.Hide();
  FadeTo(kDragOpacity, kFadeNothing, 0);
  return true;
}

void CTN3CanvasMoverPane::EndViewDrag(SViewDrag& drag) {
  drag.overlay.ShowAgain();
  if (CWidget* view = drag.canvas->GetWidget()) view->Invalidate(0);
  SendToBackbone(kMessageViewChangingInteractively, this, 1);
  FadeTo(1.0f, kFadeNothing, 0);
  // Recorded once for the whole drag, and not at its steps.
  RecordView();
  drag.cursors.Restore();
}

// Adds the pointer's movement since the last step to the position the view has now: from (100, 50)
// to (103, 48) adds (3, -2). The query answers 0 on success; if it fails, the step sends nothing
// but still moves on the last point. Answering 0 keeps the loop running.
int CTN3CanvasMoverPane::PanStep(intptr_t data, CWidget*) {
  auto& drag = *reinterpret_cast<SViewDrag*>(data);
  const tCPoint now = ScreenPointer();
  if (now == drag.last) return 0;
  tCPoint position;
  if (!drag.pane->QueryBackbone(kMessageViewPosition, drag.pane, PayloadOf(&position))) {
    position = position + (now - drag.last);
    drag.pane->SendToBackbone(kMessageViewPosition, drag.pane, PayloadOf(&position));
  }
  drag.last = now;
  drag.moved = true;
  return 0;
}

int CTN3CanvasMoverPane::ZoomStep(intptr_t data, CWidget*) {
  auto& drag = *reinterpret_cast<SViewDrag*>(data);
  const tCPoint now = ScreenPointer();
  if (now == drag.last) return 0;
  drag.last = now;
  drag.moved = true;
  // A hundred pixels up add a hundred percent.
  const float zoom = std::clamp(drag.startZoom + static_cast<float>(drag.start.y - now.y) / 100.0f,
                                kMinimumZoom, kMaximumZoom);
  if (zoom == drag.sentZoom) return 0;
  drag.sentZoom = zoom;
  float sent = zoom;
  drag.pane->SendToBackbone(kMessageZoom, drag.pane, PayloadOf(&sent));
  return 0;
}

// The drag record lives on this method's stack and reaches PanStep as an address, which works
// because Run returns after the last step.
int CTN3CanvasMoverPane::TrackPanDrag(CTN2Control* control) {
  CWidget* widget = control->GetWidget();
  SViewDrag drag;
  if (!widget || !BeginViewDrag(drag)) return 0;
  drag.pane = this;
  drag.start = drag.last = ScreenPointer();
  control->SetHighlight(1, 1, 0);
  // The loop pushes the button's capture entry and takes that same entry
  // off at its end.
  CModalPointerLoop::Run(widget, CModalPointerLoop::kLeftButton, PanStep,
                         reinterpret_cast<intptr_t>(&drag));
  control->ReleaseHighlight();
  EndViewDrag(drag);
  return drag.moved ? kResultHandled : 0;
}

int CTN3CanvasMoverPane::TrackZoomDrag(CTN2Control* control) {
  CWidget* widget = control->GetWidget();
  SViewDrag drag;
  if (!widget || !BeginViewDrag(drag)) return 0;
  drag.pane = this;
  drag.start = drag.last = ScreenPointer();
  // Both start at the present zoom, so a purely sideways movement sends nothing.
  drag.startZoom = drag.sentZoom = QueryZoom();
  control->SetHighlight(1, 1, 0);
  CModalPointerLoop::Run(widget, CModalPointerLoop::kLeftButton, ZoomStep,
                         reinterpret_cast<intptr_t>(&drag));
  control->ReleaseHighlight();
  EndViewDrag(drag);
  return drag.moved ? kResultHandled : 0;
}

// Turns the view by the angle the pointer has travelled around the dial's centre since the press.
// With y growing downwards this is clockwise: a press to the right of the centre and a pointer now
// straight below it make a quarter turn, 0.25.
int CTN3CanvasMoverPane::RotationStep(intptr_t data, CWidget*) {
  auto& drag = *reinterpret_cast<SViewDrag*>(data);
  const tCPoint now = ScreenPointer();
  if (now == drag.last) return 0;
  drag.last = now;
  drag.moved = true;
  tCPoint local = now;
  drag.dial->RootToLocalPoint(local);
  const double cx = (drag.dial->GetWidth() - 1) / 2.0;
  const double cy = (drag.dial->GetHeight() - 1) / 2.0;
  const double vx = std::round(local.x - cx);
  const double vy = std::round(local.y - cy);
  // On the centre itself the pointer has no direction, so the rotation stays as it was last sent.
  if (vx == 0.0 && vy == 0.0) return 0;
  const double turned = (std::atan2(vy, vx) - drag.pressDirection) / (2.0 * std::numbers::pi);
  CAppBase* app = GetApp();
  // Shift is read at each step, so it can be pressed or let go during the drag.
  float angle =
      SnappedAngle(drag.startAngle + static_cast<float>(turned), app && app->IsShiftDown());
  drag.pane->SendRotation(angle);
  return 0;
}

int CTN3CanvasMoverPane::OnDialLeftDown(intptr_t data, CWidget* dial, CWidget** handled,
                                        tCPoint point) {
  auto* pane = reinterpret_cast<CTN3CanvasMoverPane*>(data);
  if (handled) *handled = dial;
  SViewDrag drag;
  drag.pane = pane;
  drag.dial = dial;
  drag.startAngle = pane->QueryAngle();
  const uint32_t tint = GetUIManager() ? GetUIManager()->GetInterfaceTint() : 0xFFD0D0D0u;
  pane->RedrawDial(drag.startAngle, DialHighlight(tint));
  dial->Invalidate(1);
  if (!pane->BeginViewDrag(drag)) return 0;
  // The same centre as in RotationStep, so that the angle starts from the press without a jump.
  const double cx = (dial->GetWidth() - 1) / 2.0;
  const double cy = (dial->GetHeight() - 1) / 2.0;
  drag.pressDirection = std::atan2(point.y - cy, point.x - cx);
  drag.start = drag.last = ScreenPointer();
  // The view turns about the window's middle and is drawn quickly for the
  // drag's length; at its end it is kept within reach of the window.
  drag.canvas->SetViewDragActive(1);
  CModalPointerLoop::Run(dial, CModalPointerLoop::kLeftButton, RotationStep,
                         reinterpret_cast<intptr_t>(&drag));
  drag.canvas->SetViewDragActive(0);
  // Clamped before EndViewDrag, so that RecordView runs after the view has reached its final
  // place.
  drag.canvas->ClampViewToWindow(0);
  pane->EndViewDrag(drag);
  return 0;
}

// Tells a click from a drag of the pane. While the pointer stays near the press this loop holds
// it; once it has moved by the threshold along either axis, the loop ends and TrackDrag takes
// over.
int CTN3CanvasMoverPane::TrackQuarterTurnPress(CTN2Control* control) {
  CWidget* widget = control->GetWidget();
  if (!widget) return 0;
  struct SPress {
    tCPoint start;
    // Means that the pointer has moved by the threshold from the press, not that it is outside the
    // button.
    bool left = false;
  } press{ScreenPointer()};
  const CModalPointerLoop::StepFunction step = [](intptr_t data, CWidget*) {
    auto& p = *reinterpret_cast<SPress*>(data);
    const tCPoint now = ScreenPointer();
    if (std::abs(now.x - p.start.x) < kPaneDragThreshold &&
        std::abs(now.y - p.start.y) < kPaneDragThreshold)
      return 0;
    p.left = true;
    // Ends the loop: the pane's own drag follows the pointer from here.
    return 1;
  };
  const CModalPointerLoop::SEnd end = CModalPointerLoop::Run(
      widget, CModalPointerLoop::kLeftButton, step, reinterpret_cast<intptr_t>(&press));
  if (press.left) {
    CWidget* frame = GetMainWidget();
    // Read afresh after the loop and turned into the main widget's coordinates, since TrackDrag is
    // given that widget.
    tCPoint at = ScreenPointer();
    if (frame) {
      frame->RootToLocalPoint(at);
      CWidget* handled = nullptr;
      TrackDrag(reinterpret_cast<intptr_t>(this), frame, &handled, at);
    }
    return kResultHandled;
  }
  // The loop took the release: the click is the pane's to carry out.
  if (end.released && IsPointerOver(widget)) OnControlClick(control);
  return kResultHandled;
}
