// The pointer drags of a reference window: by its handle, by the picture
// (moving the window, panning or zooming the view, resizing from the
// corners and turning from the edges), by the zoom and pan handles, and
// colour sampling. Each holds the pointer until its button comes up; a
// lost release ends the drag where the pointer last was.
#include <cmath>

#include "content/references/ReferenceDragLoop.h"
#include "content/references/ReferenceWindow.h"
#include "framework/app/AppBase.h"
#include "framework/app/TabletManager.h"
#include "framework/base/ModalGuards.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/RotaterWidget.h"
#include "framework/widgets/WidgetEffectFrisketShadow.h"
#include "framework/widgets/WidgetWatch.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/manager/PointerImageUpdater.h"
#include "ui/manager/UIManager.h"

namespace {

// The steps below work with screen points, because the window moves and turns under the pointer
// and a point local to a widget would shift with it.
tCPoint ScreenPointer() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

float Length(tCPointF v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace


// One drag, from the press to the release.
struct CTN2Reference::SDrag {
  CTN2Reference* window = nullptr;
  // The strip's handles borrow this field: kZoneNone stands for zooming there and kZoneInside for
  // panning. A drag by the picture does not start with kZoneNone.
  Zone zone = kZoneNone;
  CWidget* pressed = nullptr;
  // The pointer at the last step that did something. Moving, panning and zooming go by the
  // difference to it.
  tCPoint last;
  // Resizing: the pane's centre, the picture widget's size, the press as
  // seen from the pane's centre and on the screen.
  tCPoint centre;
  // Each step scales this size and not the current one, so rounding does not add up and returning
  // to the press restores the size.
  tCPoint startSize;
  tCPointF fromCentre;
  tCPoint pressScreen;
  // Turning: the angle at the press, the picture's centre on the screen
  // and the press's direction from it.
  float startAngle = 0.0f;
  tCPointF turnCentre;
  float pressDirection = 0.0f;
  // Sampling: the picture the press found.
  CImage* sampledPicture = nullptr;
  // Lets the first sample through although the pointer has not moved since the press.
  bool sampledOnce = false;
};

bool CTN2Reference::SamplingMode() {
  CAppBase* app = GetApp();
  return (app && app->IsAltDown()) || CurrentTool() == kSamplerTool;
}

// Stays -1 when the query is not answered.
int CTN2Reference::CurrentTool() {
  int32_t tool = -1;
  QueryBackbone(kMessageToolId, nullptr, PayloadOf(&tool));
  return tool;
}

void CTN2Reference::SetLifted(int lifted) {
  auto* shadow = m_imageWidget ? dynamic_cast<CWidgetEffectFrisketShadow*>(
                                     m_imageWidget->GetUnderEffect(0))
                               : nullptr;
  if (shadow) shadow->SetLifted(lifted, 0);
}

// The handle and the strip go while the window is dragged.
void CTN2Reference::ShowChrome(int visible, int present) {
  if (!m_widget) return;
  if (m_strip) m_strip->SetVisible(visible, 0);
  // Only this call passes the wish to present on, so the strip's change appears together with the
  // handle's.
  if (CWidget* handle = m_widget->FindChildById(kHandleId)) handle->SetVisible(visible, present);
}

// Needs the pane, which the callers check. The pointer is noted here, before the loop, so the
// first step measures from the press.
void CTN2Reference::BeginDrag(SDrag& drag) {
  drag.window = this;
  drag.last = ScreenPointer();
  m_widget->BringToFront(0);
  SetLifted(1);
  ShowChrome(0, 1);
}

// May be called only while the pane is alive. A drag by the handle just moves the window and does
// not announce a changed view; one by the picture does.
void CTN2Reference::EndDrag(SDrag&, int announce) {
  SetLifted(0);
  m_widget->Invalidate(0);
  if (announce) SendToBackbone(kMessageViewChanged, this, 0);
  ShowChrome(1, 1);
  RecordTransform();
}

// The order matters: the view is drawn into the display image, the pyramid is built from that, and
// the turned picture is rendered from the pyramid. Without a picture there is nothing to draw,
// which is no failure.
int CTN2Reference::RedrawView() {
  CImage* display = GetDisplayImage();
  if (!display || !m_sourceImage || !m_imageWidget) return 0;
  if (const int result = RenderView(display, m_sourceImage)) return result;
  m_imageWidget->RebuildPyramid(0);
  m_imageWidget->RenderRotated();
  m_imageWidget->Invalidate(1);
  return 0;
}

// Decides what a press on the picture does. Sampling comes first and works without a handle;
// otherwise the zone under the pointer chooses between moving, resizing and turning, and
// everything these measure from is noted before the loop starts.
int CTN2Reference::OnImagePressed(intptr_t data, CWidget* widget, CWidget** handled,
                                  tCPoint point) {
  if (handled) *handled = widget;
  auto* window = reinterpret_cast<CTN2Reference*>(data);
  CTN3UIManager* ui = window->GetOwningUIManager();
  if (CPointerImageUpdater* cursors = ui ? ui->GetCursorUpdater() : nullptr)
    cursors->UpdateCursor(widget, nullptr, 1);
  if (window->SamplingMode()) return window->SampleColours(widget);
  CImage* display = window->GetDisplayImage();
  if (!window->m_widget || !window->m_widget->FindChildById(kHandleId) || !window->m_imageWidget ||
      !display)
    return 0;
  const Zone zone = ZoneAt(window->m_imageWidget->ViewToSource(point),
                           {display->GetWidth(), display->GetHeight()});
  if (zone == kZoneNone) return 0;
  SDrag drag;
  drag.zone = zone;
  drag.pressed = widget;
  window->BeginDrag(drag);
  CRotaterWidget* picture = window->m_imageWidget;
  CWidget* pane = window->m_widget;
  const tCRect& frame = pane->GetFrame();
  drag.centre = {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
  drag.startSize = {picture->GetWidth(), picture->GetHeight()};
  // The press relative to the pane's centre. In a pane of 320 by 220 with the picture at (10, 10),
  // a press at (270, 190) lies at (280, 200) in the pane and so at (120, 90) from its centre.
  const tCPoint inPane = point + picture->GetTopLeft();
  drag.fromCentre = {static_cast<float>(inPane.x) - pane->GetWidth() / 2.0f,
                     static_cast<float>(inPane.y) - pane->GetHeight() / 2.0f};
  drag.pressScreen = drag.last;
  drag.startAngle = picture->GetAngle();
  tCPoint middle(picture->GetWidth() / 2, picture->GetHeight() / 2);
  // The centre is needed on the screen, where the pointer is measured as well.
  picture->LocalToRootPoint(middle);
  drag.turnCentre = {static_cast<float>(middle.x), static_cast<float>(middle.y)};
  // Measured from the pointer to the centre. TurnStep measures the same way, so only the
  // difference of the two counts.
  drag.pressDirection = std::atan2(drag.turnCentre.y - drag.last.y,
                                   drag.turnCentre.x - drag.last.x);
  return window->DragImage(widget, drag);
}

// Runs the loop for every zone: corners resize, edges turn, and the inside moves the window, or
// with a source picture pans under Shift and zooms under Control.
int CTN2Reference::DragImage(CWidget* widget, SDrag& drag) {
  const CWidgetWatch pane(m_widget);
  CursorStateSaver cursors;
  const bool resizing = IsCornerZone(drag.zone);
  // The cursor state is kept only for resizing, and put back right after the loop whether or not
  // the window is still there.
  if (resizing) cursors.Save();
  const CModalPointerLoop::StepFunction step = [](intptr_t data, CWidget*) {
    auto& d = *reinterpret_cast<SDrag*>(data);
    const tCPoint now = ScreenPointer();
    if (now == d.last) return 0;
    CTN2Reference& w = *d.window;
    if (!w.m_imageWidget) return 0;
    // The old point is set aside because d.last is renewed before the branches, some of which need
    // the difference.
    const tCPoint was = d.last;
    d.last = now;
    if (IsCornerZone(d.zone)) return w.ResizeStep(d, now);
    if (d.zone != kZoneInside) return w.TurnStep(d, now);
    CAppBase* app = GetApp();
    // The keys are asked at every step, so the user can change between moving, panning and zooming
    // within one drag. Shift wins over Control.
    if (app && app->IsShiftDown() && w.m_sourceImage) {
      // Old minus new: 10 pixels to the right pan by -10.
      w.PanBy(static_cast<float>(was.x - now.x), static_cast<float>(was.y - now.y));
      return w.RedrawView();
    }
    if (app && app->IsControlDown() && w.m_sourceImage) {
      w.ZoomBy(static_cast<float>(was.x - now.x));
      return w.RedrawView();
    }
    w.m_widget->MoveBy(now.x - was.x, now.y - was.y, 1);
    return 0;
  };
  const CModalPointerLoop::SEnd end = RunDrag(widget, CModalPointerLoop::kLeftButton, step, drag);
  if (resizing) cursors.Restore();
  // Gone with the painting meanwhile: nothing of the window is left.
  if (!pane.IsAlive()) return end.result;
  EndDrag(drag, 1);
  return end.result;
}

// Scales the picture by how far the pointer is from the pane's centre compared with the press. A
// press at (120, 90) is 150 away; moved by (40, 30) it is at (160, 120), 200 away, so a width of
// 300 becomes about 400.
int CTN2Reference::ResizeStep(SDrag& drag, tCPoint now) {
  const float start = Length(drag.fromCentre);
  // A press exactly on the centre has no distance to compare with, and the division below would
  // fail.
  if (!(start > 0.0f)) return 0;
  const tCPointF reach(drag.fromCentre.x + (now.x - drag.pressScreen.x),
                       drag.fromCentre.y + (now.y - drag.pressScreen.y));
  tCPoint size;
  if (!ScaledSize(drag.startSize, Length(reach) / start, kSmallestDraggedSide, kLargestSide, size))
    return 0;
  m_imageWidget->SetSize(static_cast<float>(size.x), static_cast<float>(size.y), 0);
  Layout(0);
  // The pane's size is read after Layout has fitted it to the new picture, and its centre stays
  // where it was at the press.
  m_widget->SetPosition(static_cast<float>(drag.centre.x - m_widget->GetWidth() / 2),
                        static_cast<float>(drag.centre.y - m_widget->GetHeight() / 2), 1);
  return 0;
}

// Works from the state at the press, not from the last step: with a press direction of 0.5, a
// present one of 0.8 and a starting angle of 0.2 the turn is 0.5.
int CTN2Reference::TurnStep(SDrag& drag, tCPoint now) {
  const float direction = std::atan2(drag.turnCentre.y - now.y, drag.turnCentre.x - now.x);
  SetTurn(direction - drag.pressDirection + drag.startAngle);
  m_imageWidget->SetDirty();
  m_imageWidget->Invalidate(0);
  m_imageWidget->RenderRotated();
  // The pane is laid out after the turned picture is rendered, and this call shows both.
  Layout(1);
  return 0;
}

// The handle moves the window and nothing else, whatever keys are held.
int CTN2Reference::OnHandlePressed(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
  if (handled) *handled = widget;
  auto* window = reinterpret_cast<CTN2Reference*>(data);
  if (!window->m_widget || !window->m_imageWidget) return 0;
  CursorStateSaver cursors;
  cursors.Save();
  SDrag drag;
  window->BeginDrag(drag);
  const CWidgetWatch pane(window->m_widget);
  const CModalPointerLoop::StepFunction step = [](intptr_t data, CWidget*) {
    auto& d = *reinterpret_cast<SDrag*>(data);
    const tCPoint now = ScreenPointer();
    if (now == d.last) return 0;
    d.window->m_widget->MoveBy(now.x - d.last.x, now.y - d.last.y, 1);
    d.last = now;
    return 0;
  };
  const CModalPointerLoop::SEnd end = RunDrag(widget, CModalPointerLoop::kLeftButton, step, drag);
  cursors.Restore();
  if (pane.IsAlive()) window->EndDrag(drag, 0);
  return end.result;
}

// Changes the view inside the window, so unlike BeginDrag it neither lifts the window nor brings
// it to the front.
int CTN2Reference::OnStripHandlePressed(intptr_t data, CWidget* widget, CWidget** handled,
                                        tCPoint) {
  if (handled) *handled = widget;
  auto* window = reinterpret_cast<CTN2Reference*>(data);
  if (!window->m_widget || !window->m_imageWidget) return 0;
  SDrag drag;
  drag.window = window;
  drag.zone = widget->GetId() == kZoomHandleId ? kZoneNone : kZoneInside;
  drag.last = ScreenPointer();
  window->ShowChrome(0, 1);
  CursorStateSaver cursors;
  cursors.Save();
  const CWidgetWatch pane(window->m_widget);
  const CModalPointerLoop::StepFunction step = [](intptr_t data, CWidget*) {
    auto& d = *reinterpret_cast<SDrag*>(data);
    const tCPoint now = ScreenPointer();
    CTN2Reference& w = *d.window;
    if (d.zone == kZoneNone) {
      // Zooming follows the horizontal movement alone; a purely vertical one does not redraw.
      if (now.x == d.last.x) return 0;
      w.ZoomBy(static_cast<float>(d.last.x - now.x));
    } else {
      if (now == d.last) return 0;
      w.PanBy(static_cast<float>(d.last.x - now.x), static_cast<float>(d.last.y - now.y));
    }
    d.last = now;
    return w.RedrawView();
  };
  const CModalPointerLoop::SEnd end = RunDrag(widget, CModalPointerLoop::kLeftButton, step, drag);
  cursors.Restore();
  // EndDrag is not used, since nothing was lifted; the view is announced and recorded here.
  if (pane.IsAlive()) {
    window->SendToBackbone(kMessageViewChanged, window, 0);
    window->ShowChrome(1, 1);
    window->RecordTransform();
  }
  return end.result;
}

// While Alt is held or the sampler is the tool, a press over the picture
// makes the colour under the pointer the paint colour, and goes on doing
// so while the button is held. Over the frame, beyond the picture or once
// the picture was replaced, nothing is sent.
int CTN2Reference::SampleColours(CWidget* widget) {
  CAppBase* app = GetApp();
  CTabletManager* tablet = app ? app->GetTabletManager() : nullptr;
  if (tablet) {
    // Switched off again after the loop. Nothing in between may return early, or the stroke would
    // stay active.
    tablet->SetStrokeActive(1);
    tablet->SetWaitForPacket(1);
  }
  SDrag drag;
  drag.window = this;
  // Kept for comparison only, never read through, since the picture may be replaced during the
  // drag.
  drag.sampledPicture = GetDisplayImage();
  const CWidgetWatch pane(m_widget);
  const CModalPointerLoop::StepFunction step = [](intptr_t data, CWidget*) {
    auto& d = *reinterpret_cast<SDrag*>(data);
    const tCPoint now = ScreenPointer();
    if (d.sampledOnce && now == d.last) return 0;
    d.sampledOnce = true;
    d.last = now;
    CTN2Reference& w = *d.window;
    if (!w.m_imageWidget || w.GetDisplayImage() != d.sampledPicture) return 0;
    tCPoint local = now;
    w.m_imageWidget->RootToLocalPoint(local);
    PixelARGB colour = 0;
    // SampleAt refuses points without a colour, and then the paint colour stays as it is.
    if (w.SampleAt({static_cast<float>(local.x), static_cast<float>(local.y)}, colour))
      w.SendToBackbone(kMessagePaintColour, &w, colour);
    return 0;
  };
  // The press itself samples too, before the first round.
  step(reinterpret_cast<intptr_t>(&drag), widget);
  const CModalPointerLoop::SEnd end = RunDrag(widget, CModalPointerLoop::kLeftButton, step, drag);
  // Done even when the window is gone: the tablet manager belongs to the application.
  if (tablet) tablet->SetStrokeActive(0);
  return end.result;
}
