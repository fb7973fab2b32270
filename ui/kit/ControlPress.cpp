/*
 * Turns a press on a control's widget into messages for the control's owner: pressed at once, then
 * clicked if the button is released over the same widget. The press callbacks receive the control
 * as an integer and share HandlePress, which waits for the release in a modal pointer loop. The
 * control or its widget may be deleted during that wait, so both are checked again after it. A
 * disabled control's click goes to the main backdrop instead, and the tick callback drives the
 * tooltip.
 */
#include "framework/app/AppBase.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/WidgetWatch.h"
#include "ui/kit/Control.h"
#include "ui/kit/ControlToolTip.h"
#include "ui/manager/UIManager.h"

namespace {

CTN2Control* ControlOf(intptr_t data) { return reinterpret_cast<CTN2Control*>(data); }

}  // namespace

bool CTN2Control::IsUnderPointer(CWidget* widget) {
  CWidget* root = widget ? widget->GetBackdrop() : nullptr;
  if (!root) return false;
  auto* backdrop = static_cast<CBackdrop*>(root);
  CWidget* hover = backdrop->GetHoverWidget();
  // A backdrop that does not track the hover is asked where the pointer is
  // now.
  CAppBase* app = GetApp();
  if (!backdrop->IsHoverTracking() && app) {
    tCPoint point;
    app->GetCursorPos(point);
    backdrop->ScreenToLocalPoint(point);
    hover = backdrop->HitWidgetAt(point);
  }
  // A widget lying inside this one counts as the widget itself.
  return hover && (hover == widget || hover->IsDescendantOf(widget));
}

int CTN2Control::HandlePress(CTN2Control* control, CWidget* widget, tCPoint point,
                             CModalPointerLoop::Button button, bool hideToolTip) {
  const bool left = button == CModalPointerLoop::kLeftButton;
  if (hideToolTip) HideControlToolTip();
  // Both guards are made before the first message goes out, because the owner's answer to it may
  // already delete the control or the widget.
  const Handle handle(control);
  const CWidgetWatch watch(widget);
  // The payload points at this local copy, so it holds only for the length of the call.
  tCPoint press = point;
  const int answer =
      control->SendToOwner(left ? kMessageLeftPressed : kMessageRightPressed, PayloadOf(&press));
  if (answer == 2 || !handle.Get() || !watch.IsAlive()) return 0;
  const CModalPointerLoop::SEnd end = CModalPointerLoop::Run(widget, button);
  const int result = end.result;
  // What ran meanwhile may have deleted the control or its widget, or bound
  // it elsewhere: the click then has nobody to go to.
  if (!handle.Get() || !watch.IsAlive() || control->m_widget != widget) return result;
  // A lost release, or a release outside the widget, cancels the click.
  if (!end.released || !IsUnderPointer(widget)) return result;
  // A control with a command runs it on a left click and its owner gets no click message; a right
  // click is still sent to the owner.
  if (left && control->m_commandId != -1) {
    if (CTN3UIManager* manager = GetUIManager())
      manager->ExecuteCommand(static_cast<uint32_t>(control->m_commandId), CommandParameter(),
                              nullptr);
    return result;
  }
  tCPoint release;
  if (CAppBase* app = GetApp()) app->GetCursorPos(release);
  widget->RootToLocalPoint(release);
  control->SendToOwner(left ? kMessageLeftClicked : kMessageRightClicked, PayloadOf(&release));
  return result;
}

int CTN2Control::OnLeftPress(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point) {
  *handled = widget;
  // The widget holds the pointer already: this press is part of its click.
  if (GetTopModalWidget() == widget) return 0;
  return HandlePress(ControlOf(data), widget, point, CModalPointerLoop::kLeftButton, true);
}

int CTN2Control::OnRightPress(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point) {
  *handled = widget;
  return HandlePress(ControlOf(data), widget, point, CModalPointerLoop::kRightButton, false);
}

int CTN2Control::OnRightPressHidingTip(intptr_t data, CWidget* widget, CWidget** handled,
                                       tCPoint point) {
  *handled = widget;
  return HandlePress(ControlOf(data), widget, point, CModalPointerLoop::kRightButton, true);
}

int CTN2Control::OnDisabledClick(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
  *handled = widget;
  // The checks after the wait are those of HandlePress, but the owner is sent nothing, neither the
  // press nor the click.
  const Handle handle(ControlOf(data));
  const CWidgetWatch watch(widget);
  const CModalPointerLoop::SEnd end =
      CModalPointerLoop::Run(widget, CModalPointerLoop::kLeftButton);
  if (!handle.Get() || !watch.IsAlive() || !end.released || !IsUnderPointer(widget))
    return end.result;
  if (CBackdrop* main = GetMainBackdrop())
    main->HandleMessage(kMessageDisabledClick, ControlOf(data), 0);
  return end.result;
}

int CTN2Control::OnPlainTick(intptr_t data, CWidget*) {
  ControlOf(data)->UpdateToolTip();
  return 0;
}
