// The press on the canvas widget, from the activation guard to the end of
// the stroke, and the release and hover that go with it.
#include "canvas/input/CanvasPointerInput.h"

#include "canvas/Canvas.h"
#include "canvas/CanvasPickWaiter.h"
#include "canvas/InputGuards.h"
#include "canvas/MousePressure.h"
#include "canvas/PressAndHoldGuard.h"
#include "canvas/SelectionBackdrop.h"
#include "canvas/input/CanvasStrokeSession.h"
#include "framework/app/AppBase.h"
#include "framework/app/PressureCurve.h"
#include "framework/app/TabletManager.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "platform/Cursor.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "tools/base/CombineModeScope.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/ToolBase.h"

namespace {

bool WithinActivationGuard() {
  CAppBase* app = GetApp();
  return app && app->GetActivationTimer().GetElapsedMilliseconds() <
                    CCanvasPointerInput::kActivationGuardMilliseconds;
}

// What a press changed, put back on every way out, and the pen input it
// left queued thrown away.
class PressScope {
 public:
  explicit PressScope(CCanvas* canvas) : m_canvas(canvas) {}
  ~PressScope() {
    m_canvas->SetStrokeActive(0);
    m_canvas->SetPointerIdle(1);
  }
  PressScope(const PressScope&) = delete;
  PressScope& operator=(const PressScope&) = delete;
  void Capture() {
    if (CWinWindow* main = GetMainWindow()) m_capture.Capture(main->GetHandle());
  }

 private:
  CCanvas* m_canvas;
  // Released in reverse order: the capture first, then the queue.
  tCPenFlushGuard m_penFlush;
  tCCaptureGuard m_capture;
};

// The run waiting in this mode, or null.
CCanvasPickWaiter* WaiterIn(int mode) {
  CCanvasPickWaiter* waiter = GetCanvasPickWaiter();
  return waiter && waiter->GetScriptMode() == mode ? waiter : nullptr;
}

// A sample for a waiting run: in canvas cells, its source the eraser end.
SPenSample PickedSample(CCanvas* canvas) {
  SPenSample sample;
  CCanvasPointerInput::ReadSample(canvas, &sample, canvas->GetLastPressure());
  canvas->WindowToCanvasInPlace(&sample);
  return sample;
}

}  // namespace

int CCanvasPointerInput::ReadSample(CCanvas* canvas, SPenSample* sample, float mousePressure) {
  *sample = SPenSample();
  CAppBase* app = GetApp();
  CTabletManager* tablet = app ? app->GetTabletManager() : nullptr;
  int fromMouse = 1;
  if (tablet) {
    fromMouse = tablet->ReadPointer(sample);
  } else if (app) {
    tCPoint cursor;
    app->GetCursorPos(cursor);
    sample->x = static_cast<float>(cursor.x);
    sample->y = static_cast<float>(cursor.y);
  }
  sample->rotation -= canvas->GetRotation();
  if (fromMouse) {
    const tCPointF offset = canvas->GetWidgetOrigin();
    sample->x += offset.x;
    sample->y += offset.y;
    sample->pressure = mousePressure;
  }
  return fromMouse;
}

int CCanvasPointerInput::HandlePointerEvent(CCanvas* canvas, CWidget* widget, CWidget** handled,
                                            tCPoint point) {
  if (WithinActivationGuard()) {
    if (handled) *handled = widget;
    return kResultSuccess;
  }
  // A press read by a running stroke's own message pump (the next press of a
  // painter ahead of a lagging stroke) starts nothing inside it: its end
  // would mark the stroke as over while it still paints, and the keys read
  // next would run commands, an undo taking the stroke's layer away.
  if (canvas->GetStrokeActive()) {
    if (handled) *handled = widget;
    return kResultSuccess;
  }
  canvas->SetLastPressure(0.75f);
  // A press while the window shows its overlay only takes the overlay away.
  auto* window = widget ? dynamic_cast<CSelectionBackdrop*>(widget->GetBackdrop()) : nullptr;
  if (window && window->GetOverlayState() >= 1) {
    window->DismissOverlay();
    if (handled) *handled = widget;
    return kResultSuccess;
  }
  // A script run waiting to be placed, or for a sample, takes the press.
  if (CCanvasPickWaiter* waiter = WaiterIn(CCanvasPickWaiter::kWaitingForPoint)) {
    const tCPenFlushGuard flush;
    waiter->DeliverPickedPoint(PickedSample(canvas), GetPenInverted());
    return kResultSuccess;
  }
  if (CCanvasPickWaiter* waiter = WaiterIn(CCanvasPickWaiter::kWaitingForSample)) {
    const tCPenFlushGuard flush;
    waiter->DeliverPickedSample(PickedSample(canvas), GetPenInverted(),
                                CCanvasPickWaiter::kSampleOfPress);
    return kResultSuccess;
  }
  if (WaiterIn(CCanvasPickWaiter::kPlaying)) {
    const tCPenFlushGuard flush;
    return kResultSuccess;
  }
  PressScope scope(canvas);
  CToolBase* tool = canvas->GetCurrentTool();
  const int freshened = PrepareFreshLayer(canvas, tool);
  if (freshened != kResultSuccess) return freshened;
  int prepared = 0;
  const int fitted = canvas->PrepareLayerForTool(tool, &prepared, point);
  if (fitted == kResultHandled) return kResultSuccess;
  if (fitted != kResultSuccess) return fitted;

  scope.Capture();
  if (handled) *handled = widget;
  canvas->SetPointerIdle(0);
  return RoutePress(canvas, tool);
}

int CCanvasPointerInput::RoutePress(CCanvas* canvas, CToolBase* tool) {
  CAppBase* app = GetApp();
  const int toolId = tool->GetToolId();
  if (app && app->IsKeyDown(platform::kKeySpace)) {
    // Space turns the press into a view drag, which runs while no press
    // is being handled.
    canvas->SetPointerIdle(1);
    return CCanvas::NavigateDrag(reinterpret_cast<intptr_t>(canvas), canvas->GetWidget(), nullptr,
                                 tCPoint());
  }
  if (app && app->IsAltDown() && toolId != CSelectionTool::kToolId) {
    if (!app->IsControlDown()) return SampleColourDrag(canvas);
    uint32_t colour = 0xFF000000u;
    canvas->QueryBackbone(kQueryCurrentColour, canvas, PayloadOf(&colour));
    // Asked for by no one, the chosen colour becomes the paint colour.
    return commandSink ? commandSink->ExecuteCommand(kCommandFloatingColour, nullptr, colour)
                       : kResultSuccess;
  }
  if (toolId == kSamplerId) return SampleColourDrag(canvas);
  if (toolId >= kMoveToolId && toolId <= kScaleToolId) {
    CLayerBase* layer = canvas->GetLayerManager()->GetCurrentLayer();
    if (stickerPress && layer && layer->GetKind() == CLayerBase::kKindSticker) {
      const int taken = stickerPress(layer, toolId);
      if (taken == kResultHandled) return kResultSuccess;
      if (taken != kResultSuccess) return taken;
    }
    if (toolId == kMoveToolId) return canvas->DragPanView(tool);
    if (toolId == kRotateToolId) return canvas->DragRotateView(tool);
    return canvas->DragZoomView(tool);
  }
  if (auto* selection = dynamic_cast<CSelectionTool*>(tool)) return SelectionPress(canvas, selection);
  if (GetPenInverted() && canvas->GetEraserTool()) tool = canvas->GetEraserTool();
  SetCurrentToolWeight(tool->GetMousePressure());
  return PaintStroke(canvas, tool);
}

int CCanvasPointerInput::SelectionPress(CCanvas* canvas, CSelectionTool* tool) {
  if (tool->GetShapeKind() != CSelectionTool::kPaintedShape) {
    CWinWindow* main = GetMainWindow();
    const PressAndHoldGuard pressAndHold(main ? main->GetHandle() : 0);
    return tool->TrackPointer(canvas);
  }
  // The brush is a stroke; the pen's eraser end takes away from the
  // selection.
  constexpr int kSubtract = 2;
  const CombineModeScope mode(*tool, GetPenInverted() ? kSubtract : tool->GetCombineMode());
  SetCurrentToolWeight(tool->GetMousePressure());
  return PaintStroke(canvas, tool);
}

int CCanvasPointerInput::PaintStroke(CCanvas* canvas, CToolBase* tool) {
  CAppBase* app = GetApp();
  CStrokeSession session(canvas, tool);
  int refusal = kResultSuccess;
  if (!session.CheckLayer(&refusal)) return refusal;
  // Control draws a straight line (with Shift, snapped); the fill tool
  // has none.
  const bool straight = app && app->IsControlDown() && tool->GetToolId() != kFillToolId;
  if (!straight && app && app->IsShiftDown()) return canvas->AdjustToolSizeByDrag();
  const int targeted = session.BuildTarget();
  if (targeted != kResultSuccess) return targeted;
  const int painted = straight ? session.RunStraight() : session.Run();
  if (painted != kResultSuccess) return painted;
  // A stroke begun while another window was active leaves the painting's
  // window in front, where the keys then go.
  if (CWinWindow* main = GetMainWindow())
    if (platform::GetActiveWindow() != main->GetHandle())
      platform::SetActiveWindow(main->GetHandle());
  return kResultSuccess;
}

int CCanvasPointerInput::HandlePointerUp(CCanvas* canvas, CWidget* widget, CWidget** handled,
                                         tCPoint) {
  if (WithinActivationGuard()) return kResultSuccess;
  if (handled) *handled = widget;
  if (CCanvasPickWaiter* waiter = WaiterIn(CCanvasPickWaiter::kWaitingForSample))
    waiter->DeliverPickedSample(PickedSample(canvas), GetPenInverted(),
                                CCanvasPickWaiter::kSampleOfRelease);
  return kResultSuccess;
}

int CCanvasPointerInput::HandlePointerMove(CCanvas* canvas, CWidget*, CWidget**, tCPoint) {
  // A run waiting for a sample takes one of the pen while it is down.
  if (CCanvasPickWaiter* waiter = WaiterIn(CCanvasPickWaiter::kWaitingForSample)) {
    CAppBase* app = GetApp();
    CTabletManager* tablet = app ? app->GetTabletManager() : nullptr;
    if (tablet && tablet->IsPenDown())
      waiter->DeliverPickedSample(PickedSample(canvas), GetPenInverted(),
                                  CCanvasPickWaiter::kSampleOfMove);
    return kResultSuccess;
  }
  CToolBase* tool = canvas->GetCurrentTool();
  if (canvas->GetStrokeActive() || !tool) return kResultSuccess;
  // A polygon in progress follows the hovering pointer.
  if (auto* selection = dynamic_cast<CSelectionTool*>(tool))
    if (selection->UpdatePolygonRubberBand(canvas) == kResultHandled) return kResultSuccess;
  SPenSample sample;
  ReadSample(canvas, &sample, 0.0f);
  canvas->WindowToCanvasInPlace(&sample);
  int placed = kResultSuccess;
  if (tool->GetToolId() != CSelectionTool::kToolId)
    placed = tool->PlaceHead(canvas, SStrokePoint(sample, 0));
  // The pointer's image follows the head that was just placed.
  canvas->UpdateCursor(sample, 1);
  return placed;
}
