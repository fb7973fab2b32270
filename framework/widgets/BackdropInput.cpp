/*
 * Decides who hears input that reaches the backdrop. A running drag comes first for mouse moves
 * and the left button; otherwise the top modal widget takes the event, and with none open the
 * backdrop's ordinary CWidget dispatch runs. Points arrive in window coordinates and are converted
 * for whoever receives them. Presses that a modal widget leaves unhandled come back to it as a
 * message, through DispatchPress.
 */
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/PointerCapture.h"
#include "framework/widgets/WidgetWatch.h"

namespace {

// The messages that tell the top modal widget of a press it did not take.
constexpr uint32_t kLeftPressOutside = 0xF0000005u;
constexpr uint32_t kMiddlePressOutside = 0xF0000006u;
constexpr uint32_t kRightPressOutside = 0xF0000007u;

// The drag widget while it has a drag callback to hear the drag.
CWidget* ActiveDrag() {
  // A drag widget without a callback counts as no drag, so its events take the modal or ordinary
  // path.
  CWidget* drag = GetActiveDragWidget();
  return drag && drag->HasDragHandler() ? drag : nullptr;
}

int CallDrag(CWidget* drag, CWidget** handled, tCPoint point, int phase) {
  // The point is a copy, so converting it to the drag widget's own coordinates leaves the caller's
  // point in window coordinates for later use.
  drag->WindowToLocalPoint(point);
  return drag->CallDragHandler(handled, point, phase);
}

}  // namespace

tCPoint CBackdrop::ForModal(CWidget* top, tCPoint point) {
  // The dispatch methods take a point in the coordinates of the widget's parent, not its own, so
  // the parent does the conversion. A top widget without a parent gets the window point unchanged.
  if (CWidget* parent = top->GetParent()) parent->WindowToLocalPoint(point);
  return point;
}

int CBackdrop::HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value) {
  if (CWidget* top = GetTopModalWidget()) return top->HandleMessage(code, sender, value);
  return CWidget::HandleMessage(code, sender, value);
}

int CBackdrop::DispatchKeyDown(CWidget** handled, int value) {
  if (CWidget* top = GetTopModalWidget()) return top->DispatchKeyDown(handled, value);
  return CWidget::DispatchKeyDown(handled, value);
}

int CBackdrop::DispatchKeyUp(CWidget** handled, int value) {
  if (CWidget* top = GetTopModalWidget()) return top->DispatchKeyUp(handled, value);
  return CWidget::DispatchKeyUp(handled, value);
}

int CBackdrop::DispatchTimer(CWidget** handled, int value) {
  if (CWidget* top = GetTopModalWidget()) return top->DispatchTimer(handled, value);
  return CWidget::DispatchTimer(handled, value);
}

int CBackdrop::DispatchTick() {
  CWidget* top = GetTopModalWidget();
  // Ticks differ from other events: a modal widget takes them over only when its modal flag is 0.
  // With any other flag the whole tree under the backdrop keeps ticking.
  if (top && top->GetModalFlag() == 0) return top->DispatchTick();
  return CWidget::DispatchTick();
}

int CBackdrop::DispatchMouseMove(CWidget** handled, tCPoint point) {
  if (CWidget* drag = ActiveDrag()) return CallDrag(drag, handled, point, kPhaseContinue);
  if (CWidget* top = GetTopModalWidget())
    return top->DispatchMouseMove(handled, ForModal(top, point));
  return CWidget::DispatchMouseMove(handled, point);
}

int CBackdrop::DispatchLeftDown(CWidget** handled, tCPoint point) {
  // A press while a drag runs ends the drag first, then goes its own way
  // whoever took the release.
  if (ActiveDrag()) {
    // An error from ending the drag drops the press. Otherwise the handled widget is reset,
    // because DispatchPress would take a leftover one as a sign that the press was taken.
    if (const int result = DispatchLeftUp(handled, point)) return result;
    *handled = nullptr;
  }
  // Also drops a drag widget that has no callback, which ActiveDrag does not report.
  SetActiveDragWidget(nullptr);
  if (!GetTopModalWidget()) return CWidget::DispatchLeftDown(handled, point);
  return DispatchPress(handled, point, kLeftPressOutside, &CWidget::DispatchLeftDown);
}

int CBackdrop::DispatchLeftUp(CWidget** handled, tCPoint point) {
  if (CWidget* drag = ActiveDrag()) {
    // Cleared after the call: the callback may still look at it.
    const int result = CallDrag(drag, handled, point, kPhaseEnd);
    SetActiveDragWidget(nullptr);
    return result;
  }
  // Reached when no callback heard the release; the button is up all the same, so a drag widget
  // without one is let go before the event moves on.
  SetActiveDragWidget(nullptr);
  if (CWidget* top = GetTopModalWidget()) return top->DispatchLeftUp(handled, ForModal(top, point));
  return CWidget::DispatchLeftUp(handled, point);
}

int CBackdrop::DispatchPress(CWidget** handled, tCPoint point, uint32_t unhandledMessage,
                             int (CWidget::*dispatch)(CWidget**, tCPoint)) {
  // Expects *handled to be null on entry, since its value after the call decides whether the
  // message is sent. An error from the dispatch is returned without sending it.
  CWidget* top = GetTopModalWidget();
  if (!top) return 0;
  // Kept in a local because the message below carries its address; a receiver that needs the point
  // later has to copy it during the call.
  tCPoint converted = ForModal(top, point);
  // Has to be set up before the dispatch, as a press may close and delete the widget, for example
  // through a close button.
  const CWidgetWatch watch(top);
  if (const int result = (top->*dispatch)(handled, converted)) return result;
  // The top widget may have gone while it heard of the press.
  if (*handled || !watch.IsAlive()) return 0;
  return top->HandleMessage(unhandledMessage, this, PayloadOf(&converted));
}

int CBackdrop::DispatchMiddleDown(CWidget** handled, tCPoint point) {
  if (!GetTopModalWidget()) return CWidget::DispatchMiddleDown(handled, point);
  return DispatchPress(handled, point, kMiddlePressOutside, &CWidget::DispatchMiddleDown);
}

int CBackdrop::DispatchRightDown(CWidget** handled, tCPoint point) {
  if (!GetTopModalWidget()) return CWidget::DispatchRightDown(handled, point);
  return DispatchPress(handled, point, kRightPressOutside, &CWidget::DispatchRightDown);
}

int CBackdrop::DispatchMiddleUp(CWidget** handled, tCPoint point) {
  // Releases are only passed on: an unhandled one sends no message, unlike a press.
  if (CWidget* top = GetTopModalWidget())
    return top->DispatchMiddleUp(handled, ForModal(top, point));
  return CWidget::DispatchMiddleUp(handled, point);
}

int CBackdrop::DispatchRightUp(CWidget** handled, tCPoint point) {
  if (CWidget* top = GetTopModalWidget())
    return top->DispatchRightUp(handled, ForModal(top, point));
  return CWidget::DispatchRightUp(handled, point);
}

int CBackdrop::DispatchWheel(CWidget** handled, int first, int second, tCPoint point) {
  if (CWidget* top = GetTopModalWidget())
    return top->DispatchWheel(handled, first, second, ForModal(top, point));
  return CWidget::DispatchWheel(handled, first, second, point);
}

int CBackdrop::DispatchGesture(CWidget** handled, tCPoint point, const SGestureRecord& record,
                               int phase) {
  // Only the position is converted; the record and phase go on as they came.
  if (CWidget* top = GetTopModalWidget())
    return top->DispatchGesture(handled, ForModal(top, point), record, phase);
  return CWidget::DispatchGesture(handled, point, record, phase);
}
