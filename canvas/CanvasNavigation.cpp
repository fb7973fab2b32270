// Moving the view with the pointer: the right-button and space drags, the
// move, rotate and scale tools' drags, the wheel, the middle button, the
// two-finger gesture and the zoom ladder. Every change is bracketed by the
// geometry message so that the selection's outline is taken down and
// built again once.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "canvas/Canvas.h"
#include "canvas/CanvasScriptRecorder.h"
#include "canvas/InputGuards.h"
#include "canvas/TransformOverlayHider.h"
#include "framework/app/AppBase.h"
#include "framework/app/GestureRecord.h"
#include "framework/app/TabletManager.h"
#include "framework/app/TickDemand.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/ModalGuards.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetWatch.h"
#include "paint/LayerBackbone.h"
#include "platform/VirtualKeys.h"
#include "tools/base/ApplicationHighlight.h"
#include "tools/base/CanvasHighlight.h"
#include "tools/base/SelectionTool.h"

namespace {

// The pointer moves farther than this either way before a navigation
// drag starts; a shorter right click is a click.
constexpr int kDragThreshold = 8;
constexpr float kZoomPerPixel = 0.004f;
constexpr float kZoomPerWheelUnit = 0.001f;
// The wheel scrolls a third of its offset.
constexpr int kWheelScrollDivisor = 3;
// No wheel turns this far in one event; larger offsets are clamped so that
// negating and scaling them stays within an int.
constexpr int kLargestWheelOffset = 1 << 20;
constexpr float kZoomLadder[] = {0.05f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f,
                                 3.0f,  4.0f, 5.0f,  6.0f, 7.0f,  8.0f};

int g_wheelScrolls = 1;

bool ScriptPlays() {
  const CCanvasScriptRecorder* recorder = GetCanvasScriptRecorder();
  return recorder && recorder->IsPlayingScript();
}

tCPoint CursorOnScreen(CAppBase& app) {
  tCPoint point;
  app.GetCursorPos(point);
  return point;
}

float AngleTo(tCPoint point, tCPoint centre) {
  return std::atan2(static_cast<float>(point.y - centre.y), static_cast<float>(point.x - centre.x));
}

// What a view drag changes for its length and puts back on every way out:
// the drag flag, the canvas widget on the modal stack, the tablet's stroke
// state, the hidden cursors and the pen input left queued. The drag holds
// the ticks, as a stroke does: its loop waits for a message, and a release
// that a pointer grab took brings none. A pump may run the program's end,
// which takes the canvas widget with the window: the drag stops there.
class ViewDragScope {
 public:
  ViewDragScope(CCanvas& canvas, CWidget* widget)
      : m_canvas(canvas), m_widget(widget), m_widgetWatch(widget) {
    m_canvas.SetViewDragActive(1);
    m_pushed = widget && PushModalWidget(widget, 1) == kResultSuccess;
  }
  ~ViewDragScope() {
    // A widget that went has left the modal stack already.
    if (m_pushed && m_widgetWatch.IsAlive()) RemoveModalWidget(m_widget);
    if (m_cursorsHidden) m_cursors.Restore();
    if (m_tablet) m_tablet->SetStrokeActive(0);
    m_penFlush.Release();
    m_canvas.SetViewDragActive(0);
  }
  ViewDragScope(const ViewDragScope&) = delete;
  ViewDragScope& operator=(const ViewDragScope&) = delete;

  void HideCursors() {
    m_cursors.Save();
    m_cursorsHidden = true;
  }
  // The tablet follows the pen as in a stroke.
  void BeginPenDrag(CAppBase& app) {
    m_tablet = app.GetTabletManager();
    if (m_tablet) m_tablet->SetStrokeActive(1);
  }
  // The program is ending or the canvas widget went: nothing more is done.
  bool Interrupted(CAppBase& app) const { return app.IsQuitting() || !m_widgetWatch.IsAlive(); }
  // One pass of a tool's drag loop: false once the pen or button is up.
  bool PenStillDown(CAppBase& app) {
    if (Interrupted(app)) return false;
    const bool down = m_tablet ? m_tablet->PumpPenEvents() != 0
                               : app.IsLeftButtonHeld() && app.PumpMessage() == 0;
    return down && !Interrupted(app);
  }

 private:
  CCanvas& m_canvas;
  CWidget* m_widget;
  const CWidgetWatch m_widgetWatch;
  bool m_pushed = false;
  CursorStateSaver m_cursors;
  bool m_cursorsHidden = false;
  CTabletManager* m_tablet = nullptr;
  tCPenFlushGuard m_penFlush;
  const CTickHold m_ticks{1};
};

}  // namespace

int CCanvas::GetWheelScrolls() { return g_wheelScrolls; }
void CCanvas::SetWheelScrolls(int scrolls) { g_wheelScrolls = scrolls; }

void CCanvas::RecordViewForScript() {
  if (CCanvasScriptRecorder* recorder = GetCanvasScriptRecorder()) recorder->RecordCanvasXForm(*this);
}

float CCanvas::DraggedZoom(int dx) const {
  return std::clamp(zoom + static_cast<float>(dx) * zoom * kZoomPerPixel, kMinimumNavigationZoom,
                    kMaximumNavigationZoom);
}

tCPoint CCanvas::DragTurningCentre() const {
  CBackdrop* backdrop = GetViewBackdrop();
  const tCPoint size = viewRect.Size();
  if (backdrop) {
    const tCPoint frame = backdrop->GetFrame().Size();
    // A view covering about nine tenths of the window turns about the
    // window's middle, as the rotation itself does.
    if (frame.x < size.x * 10 / 9 || frame.y < size.y * 10 / 9) {
      tCPoint middle(frame.x / 2, frame.y / 2);
      backdrop->LocalToRootPoint(middle);
      return middle;
    }
  }
  tCPoint middle = viewRect.Centre();
  if (widget) widget->LocalToRootPoint(middle);
  return middle;
}

int CCanvas::NavigateDrag(intptr_t data, CWidget*, CWidget** handled, tCPoint) {
  auto* canvas = reinterpret_cast<CCanvas*>(data);
  return canvas ? canvas->Navigate(handled) : kResultSuccess;
}

int CCanvas::Navigate(CWidget** handled) {
  CAppBase* app = GetApp();
  if (!app || !widget || ScriptPlays() || !pointerIdle) return kResultSuccess;
  if (handled) *handled = widget;
  // The press only ends a polygon or lasso of the selection tool that is
  // being drawn.
  const auto* selection = dynamic_cast<const CSelectionTool*>(currentTool);
  if (selection && lassoPath->GetLassoCount() > 0 &&
      (selection->GetShapeKind() == CSelectionTool::kPolygon ||
       selection->GetShapeKind() == CSelectionTool::kLasso)) {
    lassoPath->EndLasso(1);
    return kResultSuccess;
  }
  if (const int menu = OpenStickerMenuAtPointer(*app); menu != kNoStickerUnderPointer) return menu;
  ViewDragScope scope(*this, widget);
  scope.HideCursors();
  const tCPoint press = CursorOnScreen(*app);
  tCPoint last = press;
  const tCPoint centre = DragTurningCentre();
  // A press on the centre itself has no angle; the first pass off it
  // takes its place.
  bool angled = press != centre;
  float startAngle = angled ? AngleTo(press, centre) : 0.0f;
  float startRotation = rotation;
  CTransformOverlayHider overlayState;
  bool started = false;
  while ((app->IsRightButtonHeld() ||
          (app->IsLeftButtonHeld() && app->IsKeyDown(platform::kKeySpace))) &&
         !app->IsQuitting()) {
    if (app->PumpMessage() || scope.Interrupted(*app)) break;
    const tCPoint at = CursorOnScreen(*app);
    if (!started) {
      if (std::abs(at.x - press.x) <= kDragThreshold && std::abs(at.y - press.y) <= kDragThreshold)
        continue;
      started = true;
      SendToBackbone(kMessageGeometryChanging, this, 0);
    }
    if (at == last) continue;
    if (app->IsAltDown()) {
      if (at == centre) continue;
      UpdateShadow(0);
      const float angle = AngleTo(at, centre);
      if (!angled) {
        angled = true;
        startAngle = angle;
        startRotation = rotation;
      }
      float turned = (angle - startAngle) / kTurn + startRotation;
      UpdateTransformHandles(0);
      SetRotation(turned, 0);
      SendToBackbone(kMessageRotationShown, this, PayloadOf(&turned));
      UpdateTransformHandles(1);
    } else if (app->IsShiftDown()) {
      UpdateShadow(0);
      float zoomed = DraggedZoom(at.x - last.x);
      if (zoomed != zoom) {
        UpdateTransformHandles(0);
        SendToBackbone(kMessageZoomShown, this, PayloadOf(&zoomed));
        UpdateTransformHandles(1);
      }
    } else {
      overlayState.Hide();
      // A shown highlight's ring reaches past the view: where it was and
      // where it goes are repainted.
      CCanvasHighlightOverlayManager* highlight = GetApplicationCanvasHighlight();
      const bool lit = highlight && highlight->IsShown();
      if (lit) highlight->Invalidate(0);
      MoveViewTo(viewRect.left + (at.x - last.x), viewRect.top + (at.y - last.y));
      if (lit) highlight->Invalidate(0);
    }
    last = at;
  }
  if (scope.Interrupted(*app)) return kResultSuccess;
  if (started) {
    overlayState.ShowAgain();
    widget->Invalidate(0);
    SendToBackbone(kMessageGeometryChanging, this, 1);
    RecordViewForScript();
  } else if (CLayerBackbone* backbone = GetLayerBackbone()) {
    // A click that never became a drag toggles the clear-canvas mode.
    backbone->ExecuteCommand(kCommandToggleClearCanvas, 0, this);
  }
  return kResultSuccess;
}

int CCanvas::DragPanView(CToolBase*) {
  CAppBase* app = GetApp();
  if (!app || !widget) return kResultSuccess;
  ViewDragScope scope(*this, widget);
  scope.HideCursors();
  CTransformOverlayHider overlayState;
  tCPoint last = CursorOnScreen(*app);
  scope.BeginPenDrag(*app);
  SendToBackbone(kMessageGeometryChanging, this, 0);
  while (scope.PenStillDown(*app)) {
    const tCPoint at = CursorOnScreen(*app);
    if (at == last) continue;
    overlayState.Hide();
    UpdateTransformHandles(0);
    MoveViewTo(viewRect.left + (at.x - last.x), viewRect.top + (at.y - last.y));
    UpdateTransformHandles(1);
    last = at;
  }
  if (scope.Interrupted(*app)) return kResultSuccess;
  overlayState.ShowAgain();
  SendToBackbone(kMessageGeometryChanging, this, 1);
  UpdateShadow(1);
  return kResultSuccess;
}

int CCanvas::DragRotateView(CToolBase*) {
  CAppBase* app = GetApp();
  if (!app || !widget) return kResultSuccess;
  ViewDragScope scope(*this, widget);
  widget->SetActive(1);
  tCPoint last = CursorOnScreen(*app);
  const tCPoint centre = DragTurningCentre();
  bool angled = last != centre;
  float startAngle = angled ? AngleTo(last, centre) : 0.0f;
  float startRotation = rotation;
  scope.BeginPenDrag(*app);
  SendToBackbone(kMessageGeometryChanging, this, 0);
  while (scope.PenStillDown(*app)) {
    const tCPoint at = CursorOnScreen(*app);
    if (at == last || at == centre) continue;
    const float angle = AngleTo(at, centre);
    if (!angled) {
      angled = true;
      startAngle = angle;
      startRotation = rotation;
    }
    UpdateShadow(0);
    UpdateTransformHandles(0);
    SetRotation((angle - startAngle) / kTurn + startRotation, 0);
    UpdateShadow(0);
    UpdateTransformHandles(1);
    last = at;
  }
  if (scope.Interrupted(*app)) return kResultSuccess;
  SendToBackbone(kMessageGeometryChanging, this, 1);
  UpdateShadow(1);
  return kResultSuccess;
}

int CCanvas::DragZoomView(CToolBase*) {
  CAppBase* app = GetApp();
  if (!app || !widget) return kResultSuccess;
  ViewDragScope scope(*this, widget);
  tCPoint last = CursorOnScreen(*app);
  scope.BeginPenDrag(*app);
  SendToBackbone(kMessageGeometryChanging, this, 0);
  while (scope.PenStillDown(*app)) {
    const tCPoint at = CursorOnScreen(*app);
    if (at == last) continue;
    float zoomed = DraggedZoom(at.x - last.x);
    if (zoomed != zoom) SendToBackbone(kMessageZoomShown, this, PayloadOf(&zoomed));
    last = at;
  }
  if (scope.Interrupted(*app)) return kResultSuccess;
  SendToBackbone(kMessageGeometryChanging, this, 1);
  UpdateShadow(1);
  RecordViewForScript();
  return kResultSuccess;
}

int CCanvas::HandleWheel(intptr_t data, CWidget*, CWidget** handled, tCPoint point, int dx,
                         int dy) {
  auto* canvas = reinterpret_cast<CCanvas*>(data);
  return canvas ? canvas->Wheel(handled, point, dx, dy) : kResultSuccess;
}

int CCanvas::Wheel(CWidget** handled, tCPoint point, int dx, int dy) {
  CAppBase* app = GetApp();
  if (!widget || ScriptPlays()) return kResultSuccess;
  dx = std::clamp(dx, -kLargestWheelOffset, kLargestWheelOffset);
  dy = std::clamp(dy, -kLargestWheelOffset, kLargestWheelOffset);
  SendToBackbone(kMessageViewChanging, this, 0);
  UpdateShadow(0);
  CBackdrop* backdrop = GetViewBackdrop();
  if ((app && app->IsControlDown()) || g_wheelScrolls == 0) {
    float zoomed = std::clamp(zoom + zoom * kZoomPerWheelUnit * static_cast<float>(dy),
                              kMinimumNavigationZoom, kMaximumNavigationZoom);
    if (zoomed != zoom) {
      SScreenUpdateHold hold(backdrop);
      SendToBackbone(kMessageGeometryChanging, this, 0);
      UpdateTransformHandles(0);
      SendToBackbone(kMessageZoomShown, this, PayloadOf(&zoomed));
      SendToBackbone(kMessageGeometryChanging, this, 1);
      UpdateTransformHandles(0);
      hold.Release();
      // The brush head follows the pointer to its new place on the canvas.
      HandlePointerMove(reinterpret_cast<intptr_t>(this), widget, nullptr, point);
      if (backdrop) backdrop->Present();
    }
  } else {
    {
      SScreenUpdateHold hold(backdrop);
      SendToBackbone(kMessageGeometryChanging, this, 0);
      const tCPoint offset(dx / kWheelScrollDivisor, -dy / kWheelScrollDivisor);
      viewRect = viewRect + offset;
      redrawRect = redrawRect + offset;
      shadowRect = shadowRect + offset;
      ClampViewToWindow(0);
      SendToBackbone(kMessageGeometryChanging, this, 1);
    }
    UpdateShadow(1);
  }
  if (handled) *handled = widget;
  RecordViewForScript();
  return kResultSuccess;
}

int CCanvas::HandleMiddleDown(intptr_t data, CWidget*, CWidget**, tCPoint) {
  auto* canvas = reinterpret_cast<CCanvas*>(data);
  if (!canvas || ScriptPlays()) return kResultSuccess;
  canvas->SendToBackbone(kMessageFitView, canvas, 0);
  canvas->RecordViewForScript();
  return kResultSuccess;
}

int CCanvas::HandleManipulation(intptr_t data, CWidget*, CWidget** handled, tCPoint,
                                const SGestureRecord& record, int phase) {
  auto* canvas = reinterpret_cast<CCanvas*>(data);
  return canvas ? canvas->Manipulate(handled, record, phase) : kResultSuccess;
}

int CCanvas::Manipulate(CWidget** handled, const SGestureRecord& record, int phase) {
  if (!widget || ScriptPlays()) return kResultSuccess;
  if (handled) *handled = widget;
  CLayerBackbone* backbone = GetLayerBackbone();
  if (phase == 0) {
    gestureStart = SGestureStart{zoom, rotation, 0.0f, 0.0f,
                                 backbone && backbone->GetTransformTarget() != nullptr};
    viewDragActive = 1;
    viewGestureBusy = 1;
    SendToBackbone(kMessageGeometryChanging, this, 0);
    if (gestureStart.overlayShown) backbone->SetTransformShown(0, 0);
    return kResultSuccess;
  }
  // A reading that is not a number moves nothing; the gesture still ends.
  const bool readable = std::isfinite(record.scale) && std::isfinite(record.rotation) &&
                        std::isfinite(record.translationX) && std::isfinite(record.translationY);
  if (readable) {
    const float zoomed = std::clamp(gestureStart.zoom * record.scale, kMinimumNavigationZoom,
                                    kMaximumNavigationZoom);
    const float turned = NormalisedTurns(gestureStart.rotation - record.rotation);
    const float dx = record.translationX - gestureStart.lastTranslationX;
    const float dy = record.translationY - gestureStart.lastTranslationY;
    const bool moved = dx != 0.0f || dy != 0.0f;
    if (zoomed != zoom || turned != rotation || moved) {
      UpdateShadow(0);
      UpdateTransformHandles(0);
      if (moved) viewRect = viewRect + tCPoint(RoundHalfEvenToInt(dx), RoundHalfEvenToInt(dy));
      if (zoomed != zoom) SetZoom(zoomed, 0);
      if (turned != rotation) SetRotation(turned, 0);
      ClampViewToWindow(0);
      UpdateTransformHandles(1);
      gestureStart.lastTranslationX = record.translationX;
      gestureStart.lastTranslationY = record.translationY;
    }
  }
  if (phase == 2) {
    SendToBackdrop(kMessageZoomShown, this, PayloadOf(&zoom));
    SendToBackdrop(kMessageRotationShown, this, PayloadOf(&rotation));
    if (gestureStart.overlayShown && backbone) backbone->SetTransformShown(1, 0);
    UpdateShadow(1);
    SendToBackbone(kMessageGeometryChanging, this, 1);
    viewDragActive = 0;
    viewGestureBusy = 0;
    RecordViewForScript();
  }
  return kResultSuccess;
}

int CCanvas::StepZoom(int up) {
  if (ScriptPlays()) return kResultSuccess;
  float next = 0.0f;
  if (up) {
    if (zoom >= kMaximumNavigationZoom) return kResultSuccess;
    next = *std::upper_bound(std::begin(kZoomLadder), std::end(kZoomLadder), zoom);
  } else {
    if (zoom <= kMinimumNavigationZoom) return kResultSuccess;
    next = *(std::lower_bound(std::begin(kZoomLadder), std::end(kZoomLadder), zoom) - 1);
  }
  SendToBackbone(kMessageGeometryChanging, this, 0);
  UpdateTransformHandles(0);
  const int answer = SendToBackbone(kMessageZoomShown, this, PayloadOf(&next));
  UpdateTransformHandles(0);
  SendToBackbone(kMessageGeometryChanging, this, 1);
  if (Failed(answer)) return answer;
  RecordViewForScript();
  return kResultSuccess;
}
