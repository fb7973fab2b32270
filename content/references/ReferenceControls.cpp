// What a reference window does besides its drags: binding its widgets,
// the pointer shapes over the picture, the right-button drag and the
// context menu, the wheel, two-finger gestures and the fading strip.
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

#include "content/references/ReferenceDragLoop.h"
#include "content/references/ReferenceWindow.h"
#include "framework/app/AppBase.h"
#include "framework/app/GestureRecord.h"
#include "framework/app/TimeStep.h"
#include "framework/base/AppResources.h"
#include "framework/base/ErrorReporter.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/RotaterWidget.h"
#include "framework/widgets/WidgetEffectFrisketShadow.h"
#include "framework/widgets/WidgetWatch.h"
#include "ui/kit/CursorCodes.h"
#include "ui/kit/CursorManager.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/PointerImageUpdater.h"
#include "ui/manager/UIManager.h"

namespace {

// Where the pointer is now, in screen coordinates. The steps of a pointer loop are given no point,
// so they ask here.
tCPoint ScreenPointer() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

constexpr int kImagePool = 1;
constexpr float kNotch = 120.0f;
// The strip's fade: its value climbs to the hold value while the pointer
// is over the window's controls; the strip shows the part up to the full
// opacity, so it stays a while after the pointer left.
constexpr float kStripHold = 400.0f;
constexpr int kStripOpacity = 200;

// One touch gesture at a time, over all windows.
struct SGesture {
  // Angle and size stay as they were at the start: each event's scale and rotation are applied to
  // these, not to the previous step's result, so rounding does not add up.
  float startAngle = 0.0f;
  // The pane's centre on its parent. It moves along with the fingers, so that a resize later in
  // the gesture keeps the pane where it was carried.
  tCPoint centre;
  tCPoint startSize;
  // The translation of the last event, not of the first; the pane moves by the difference.
  tCPointF translation;
} g_gesture;

}  // namespace

// Each handler is given the window as a number and casts it back, so the window must exist as long
// as its widgets can call. Missing children are passed over.
int CTN2Reference::BindControls() {
  if (!m_widget) return 0;
  const auto self = reinterpret_cast<intptr_t>(this);
  if (CWidget* handle = m_widget->FindChildById(kHandleId)) {
    handle->SetLeftDownHandler(OnHandlePressed, self);
    handle->SetRightDownHandler(OnRightPressed, self);
    handle->SetMiddleDownHandler(OnRightPressed, self);
    // The presses reach the handle through the container and the pane.
    handle->EnableEvents(kEventLeftButton | kEventRightButton | kEventMiddleButton, 1);
  }
  if (CWidget* strip = m_widget->FindChildById(kStripId)) {
    for (const int id : {kZoomHandleId, kPanHandleId})
      if (CWidget* handle = strip->FindChildById(id)) {
        handle->SetLeftDownHandler(OnStripHandlePressed, self);
        handle->EnableEvents(kEventLeftButton, 1);
      }
    // The fade is made once, so binding again keeps one that is running. Without it OnStripTick
    // still works, switching the opacity at once between 0 and 200.
    if (!strip->GetUserObject(0)) {
      auto* fade = new (std::nothrow) CTimeStep(0.0f, 0.0f, 1.0f, 1.0f, 1);
      if (fade) {
        fade->SetEasing(CTimeStep::kEasingSmoothstep, 0.75f);
        // Once accepted, the fade belongs to the strip; a refused one is still ours and is deleted
        // here.
        if (!strip->SetUserObject(0, fade)) delete fade;
      }
    }
  }
  m_widget->SetTickHandler(OnStripTick, self);
  m_widget->EnableEvents(kEventTick, 1);
  return 0;
}

// The right button does the same here as on the handle. The middle button is bound on the handle
// only.
void CTN2Reference::InstallImageHandlers() {
  if (!m_imageWidget) return;
  const auto self = reinterpret_cast<intptr_t>(this);
  m_imageWidget->SetLeftDownHandler(OnImagePressed, self);
  m_imageWidget->SetRightDownHandler(OnRightPressed, self);
  m_imageWidget->SetWheelHandler(OnImageWheel, self);
  m_imageWidget->SetGestureHandler(OnManipulation, self);
  m_imageWidget->EnableEvents(kEventLeftButton | kEventRightButton | kEventGesture | kEventWheel,
                              1);
}

// Returns 2 for a choice from this window's own menu and 0 otherwise, even after a cursor query
// was answered: that answer travels through the pointer in the payload.
int CTN2Reference::PreviewMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  switch (code) {
    case kMessageMenuChoice:
      if (CTN3MenuManager::MenuIdOfSender(sender) != kContextMenuId) return 0;
      OnMenuCommand(kContextMenuId, static_cast<int>(payload));
      return 2;
    case kMessageCursorQuery: {
      auto* answer = reinterpret_cast<int32_t*>(payload);
      CImage* display = GetDisplayImage();
      if (!answer || !m_imageWidget || !display ||
          sender != static_cast<tCCmdTarget*>(m_imageWidget))
        return 0;
      // The pointer is brought from the screen to the widget and then to the unturned picture, as
      // OnImagePressed does with its press. The shape shown and the drag that a press starts thus
      // depend on the same zones.
      tCPoint local = ScreenPointer();
      m_imageWidget->RootToLocalPoint(local);
      const Zone zone = ZoneAt(m_imageWidget->ViewToSource(local),
                               {display->GetWidth(), display->GetHeight()});
      if (zone == kZoneNone) return 0;
      // The same test decides in OnImagePressed whether a press samples, so the precise cursor
      // announces exactly that.
      if (SamplingMode()) {
        CTN3UIManager* ui = GetOwningUIManager();
        auto* cursors = ui ? dynamic_cast<CTN2CursorManager*>(
                                 ui->GetManager(InterfaceManager::kCursors))
                           : nullptr;
        *answer = cursors ? cursors->PreciseCode() : cursor_code::kPrecise;
      } else {
        *answer = CursorOfZone(zone);
      }
      return 0;
    }
    default: return 0;
  }
}

// Choices that end in break go on to refresh the cursor. Removing the window must return before
// that, since its members may not be touched any more.
int CTN2Reference::OnMenuCommand(int ownerId, int itemId) {
  if (ownerId != kContextMenuId) return 0;
  switch (itemId) {
    case kMenuResetView:
      ResetView(1);
      RecordTransform();
      break;
    case kMenuRemove: {
      CWidget* backdrop = m_widget ? m_widget->GetBackdrop() : nullptr;
      // Backdrop and watch are taken before the message, because m_widget cannot be read after it;
      // the watch tells whether the backdrop itself is still there to present.
      const CWidgetWatch watch(backdrop);
      // The manager hides the window, which then goes: nothing of it is
      // used after this.
      SendToBackbone(kMessageRemove, this, reinterpret_cast<int64_t>(this));
      if (backdrop && watch.IsAlive()) backdrop->Present();
      return 0;
    }
    case kMenuUseAsTracing:
      // The failure was already reported to the user in there.
      if (UseAsTracingImage()) return 0;
      break;
    case kMenuFitPicture:
      // Only zoom and pan go back; the turn and the window's size stay. The recording comes last
      // so that it sees the new view.
      m_zoom = 1.0f;
      m_pan = {};
      RedrawView();
      SendToBackbone(kMessageViewChanged, this, 0);
      RecordTransform();
      break;
    // Checked while hidden, as the reference list shows it: the choice
    // shows the picture again.
    case kMenuHide: SetVisible(IsVisible() ? 0 : 1, 1); break;
    default: return 0;
  }
  // The choice can change what lies under a pointer that does not move, so the cursor is worked
  // out again.
  CTN3UIManager* ui = GetOwningUIManager();
  if (CPointerImageUpdater* cursors = ui ? ui->GetCursorUpdater() : nullptr)
    cursors->UpdateCursor(m_imageWidget, nullptr, 1);
  return 0;
}

// Both the window and the tracing manager keep the picture: the pool owns
// it from now on, and neither deletes it.
int CTN2Reference::UseAsTracingImage() {
  // Null without a picture, and also for a source that is no CImage; both end as a bad parameter.
  auto* picture = dynamic_cast<CImage*>(m_sourceImage);
  tCAppResources* resources = GetAppResources();
  // Each step runs only while the result is 0, so the picture is not handed over unless it is in
  // the pool. One that is already pooled is not added again.
  int result = picture ? 0 : kResultBadParameter;
  if (!result && !picture->IsPooled())
    result = resources ? resources->AddResource(kImagePool, picture) : kResultBadParameter;
  if (!result) result = SendToBackbone(kMessageTracingImage, this, PayloadOf(picture));
  if (result) {
    ReportError(result, GetOwningUIManager() ? GetOwningUIManager()->GetUIString(
                                                   kTracingHandOverFailed)
                                             : tCString());
    return result;
  }
  // Sent only after the hand-over was accepted.
  SendToBackbone(kMessageTracingShown, this, 1);
  return 0;
}

void CTN2Reference::ShowContextMenu() {
  CTN3UIManager* ui = GetOwningUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  if (!menus) return;
  CTN3MenuInfo info;
  info.descriptionId = kContextMenuId;
  // The window passes itself along with the menu id; PreviewMessage accepts a choice only when its
  // sender carries that id.
  menus->ShowPopupMenu(&info, this);
}

// A click and a drag start alike. If the pointer stays within the slack until the release, the
// context menu opens; once it leaves the slack on either axis, the window is moved instead and no
// menu appears.
int CTN2Reference::OnRightPressed(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
  if (handled) *handled = widget;
  auto* window = reinterpret_cast<CTN2Reference*>(data);
  CAppBase* app = GetApp();
  // While the left button is held another drag may be running, and a second loop must not start
  // inside it.
  if (!app || app->IsLeftButtonHeld() || !window->m_widget ||
      !window->m_widget->FindChildById(kHandleId))
    return 0;
  struct SRightDrag {
    CTN2Reference* window;
    tCPoint press;
    tCPoint last;
    bool dragging = false;
  } drag{window, ScreenPointer(), ScreenPointer()};
  window->m_widget->BringToFront(0);
  // The loop lets other things happen, the removal of the window among them. Nothing of the window
  // may be used after the loop before this was asked.
  const CWidgetWatch pane(window->m_widget);
  const CModalPointerLoop::StepFunction step = [](intptr_t data, CWidget*) {
    auto& d = *reinterpret_cast<SRightDrag*>(data);
    const tCPoint now = ScreenPointer();
    // Once set, the flag stays: returning to the point of the press does not turn the drag back
    // into a click.
    if (!d.dragging) {
      if (std::abs(now.x - d.press.x) <= kRightDragSlack &&
          std::abs(now.y - d.press.y) <= kRightDragSlack)
        return 0;
      // The travel up to here is not applied.
      d.dragging = true;
      d.last = now;
      return 0;
    }
    if (now == d.last) return 0;
    // Handle and strip go only with the first real move, so they do not flicker on a plain click.
    // MoveBy shows the change.
    d.window->ShowChrome(0, 0);
    d.window->m_widget->MoveBy(now.x - d.last.x, now.y - d.last.y, 1);
    d.last = now;
    return 0;
  };
  const CModalPointerLoop::SEnd end = RunDrag(widget, CModalPointerLoop::kRightButton, step, drag);
  if (!pane.IsAlive()) return end.result;
  window->ShowChrome(1, 0);
  // The menu needs a true release. When the grab was lost, neither a menu nor a recording follows
  // an unmoved press.
  if (drag.dragging)
    window->RecordTransform();
  else if (end.released)
    window->ShowContextMenu();
  return end.result;
}

// Turns the wheel's travel into notches of 120 and zooms about the pointer: 120 gives 1, -60 gives
// -0.5. A purely horizontal turn has a vertical part of 0 and is ignored.
int CTN2Reference::OnImageWheel(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point,
                                int, int vertical) {
  if (handled) *handled = widget;
  auto* window = reinterpret_cast<CTN2Reference*>(data);
  if (!window->m_sourceImage || vertical == 0) return 0;
  const int result = window->ZoomAbout(
      {static_cast<float>(point.x), static_cast<float>(point.y)}, vertical / kNotch);
  window->SendToBackbone(kMessageViewChanged, window, 0);
  window->RecordTransform();
  return result;
}

// The first event only notes the starting state. Every later one resizes, turns and moves the pane
// without showing it, and a single Present at the end shows all three together. The last event is
// applied like the others before the window is set down.
int CTN2Reference::OnManipulation(intptr_t data, CWidget* widget, CWidget** handled, tCPoint,
                                  const SGestureRecord& record, int phase) {
  if (handled) *handled = widget;
  auto* window = reinterpret_cast<CTN2Reference*>(data);
  CWidget* pane = window->m_widget;
  CRotaterWidget* picture = window->m_imageWidget;
  if (!pane || !picture || !pane->FindChildById(kHandleId)) return 0;
  if (phase == kPhaseBegin) {
    pane->BringToFront(0);
    window->SetLifted(1);
    window->ShowChrome(0, 1);
    const tCRect& frame = pane->GetFrame();
    g_gesture = {picture->GetAngle(),
                 {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2},
                 {picture->GetWidth(), picture->GetHeight()},
                 {record.translationX, record.translationY}};
    return 0;
  }
  tCPoint size;
  // Skipped when ScaledSize refuses or the rounded size is the present one, which saves a layout
  // for tiny finger movements.
  if (ScaledSize(g_gesture.startSize, record.scale, kSmallestDraggedSide, kLargestPinchedSide,
                 size) &&
      size != tCPoint(picture->GetWidth(), picture->GetHeight())) {
    picture->SetSize(static_cast<float>(size.x), static_cast<float>(size.y), 0);
    window->Layout(0);
    // Layout has run by now, since the position depends on the pane's new size: with the centre at
    // 400 and a width of 300 the left edge goes to 250.
    pane->SetPosition(static_cast<float>(g_gesture.centre.x - pane->GetWidth() / 2),
                      static_cast<float>(g_gesture.centre.y - pane->GetHeight() / 2), 0);
  }
  const float before = picture->GetAngle();
  // The record counts rotation in full turns and in the opposite sense, while SetTurn takes
  // radians: 0.25 lowers the starting angle by about 1.571.
  window->SetTurn(g_gesture.startAngle - record.rotation * 2.0f * std::numbers::pi_v<float>);
  // Turning is the costly part, so the picture is rendered again only if SetTurn really changed
  // the angle.
  if (picture->GetAngle() != before) {
    picture->SetDirty();
    picture->Invalidate(0);
    picture->RenderRotated();
    window->Layout(0);
  }
  const tCPointF moved(record.translationX - g_gesture.translation.x,
                       record.translationY - g_gesture.translation.y);
  if (moved.x != 0.0f || moved.y != 0.0f) {
    const tCPoint by(static_cast<int>(std::lround(moved.x)), static_cast<int>(std::lround(moved.y)));
    pane->MoveBy(by.x, by.y, 0);
    // Without this the next resize would put the pane back around its old centre.
    g_gesture.centre = g_gesture.centre + by;
  }
  pane->Present();
  g_gesture.translation = {record.translationX, record.translationY};
  if (phase == kPhaseEnd) {
    window->SetLifted(0);
    pane->Invalidate(0);
    window->SendToBackbone(kMessageViewChanged, window, 0);
    window->ShowChrome(1, 1);
    window->RecordTransform();
  }
  return 0;
}

// Runs on every tick of the pane: finds out whether the pointer is over this window's controls,
// steers the fade towards 400 or 0 accordingly, and gives the strip the resulting opacity.
int CTN2Reference::OnStripTick(intptr_t data, CWidget*) {
  auto* window = reinterpret_cast<CTN2Reference*>(data);
  CWidget* strip = window->m_strip;
  if (!strip || !window->m_widget) return 0;
  auto* root = dynamic_cast<CBackdrop*>(window->m_widget->GetBackdrop());
  CWidget* hover = root ? root->GetHoverWidget() : nullptr;
  // Other reference windows use the same ids, so the widget must also belong to this pane.
  const bool over = hover &&
                    (hover->GetId() == kImageWidgetId || hover->GetId() == kZoomHandleId ||
                     hover->GetId() == kPanHandleId) &&
                    hover->IsDescendantOf(window->m_widget);
  auto* fade = dynamic_cast<CTimeStep*>(strip->GetUserObject(0));
  int opacity = over ? kStripOpacity : 0;
  if (fade) {
    const float target = over ? kStripHold : 0.0f;
    // Started only when the goal changes; starting it on each tick would keep it at its beginning.
    if (fade->GetTarget() != target) {
      const float from = fade->GetValue();
      // The distance left is passed along with the goal: a fade turned round at 150 has 150 to go
      // down to 0, or 250 up to 400.
      fade->Start(from, target, std::fabs(target - from), 1.0f);
    }
    opacity = static_cast<int>(std::lround(fade->GetValue()));
  }
  // Values above 200 are passed over. A fade falling from 400 therefore changes nothing at 300,
  // and the strip begins to dim only below 200.
  if (opacity >= 0 && opacity <= kStripOpacity && opacity != strip->GetOpacity())
    strip->SetOpacity(opacity, 1);
  return 0;
}
