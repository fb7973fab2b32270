/*
 * Carries mouse moves, button events and wheel turns down the widget tree and finds the widget
 * under a point. The button and move events share DispatchPointer, with a PointerEvent record
 * supplying what differs between them. Children are asked before their parent, front first, and
 * the walk stops once one has filled in the handled word or returned a non-zero result. Handlers
 * may delete widgets, so the walk is asked whether this widget still exists before its members are
 * used again.
 */
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/PointerCapture.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetWatch.h"

// What tells the pointer events apart.
struct CWidget::PointerEvent {
  // The mask bit is shared by the press and the release of a button, while the callback index,
  // handler and dispatch method are separate for the two.
  WidgetEventMask bit;
  int callback;
  int (CWidget::*handler)(CWidget**, tCPoint);
  int (CWidget::*dispatch)(CWidget**, tCPoint);
  // Set for the left press alone, which can move the focus and start a drag.
  bool leftPress;
  // The top modal widget hears the event outside its frame (a release
  // after a drag out of a popup) or where it is not hit.
  bool modalOutsideFrame;
  bool modalWithoutHit;

  static const PointerEvent kMouseMove, kLeftDown, kLeftUp, kMiddleDown, kMiddleUp, kRightDown,
      kRightUp;
};

// clang-format off
const CWidget::PointerEvent CWidget::PointerEvent::kMouseMove = {
    kEventMouseMove, kCallbackMouseMove, &CWidget::OnMouseMove, &CWidget::DispatchMouseMove,
    false, false, true};
const CWidget::PointerEvent CWidget::PointerEvent::kLeftDown = {
    kEventLeftButton, kCallbackLeftDown, &CWidget::OnLeftDown, &CWidget::DispatchLeftDown,
    true, false, false};
const CWidget::PointerEvent CWidget::PointerEvent::kLeftUp = {
    kEventLeftButton, kCallbackLeftUp, &CWidget::OnLeftUp, &CWidget::DispatchLeftUp,
    false, true, true};
const CWidget::PointerEvent CWidget::PointerEvent::kMiddleDown = {
    kEventMiddleButton, kCallbackMiddleDown, &CWidget::OnMiddleDown, &CWidget::DispatchMiddleDown,
    false, false, false};
const CWidget::PointerEvent CWidget::PointerEvent::kMiddleUp = {
    kEventMiddleButton, kCallbackMiddleUp, &CWidget::OnMiddleUp, &CWidget::DispatchMiddleUp,
    false, false, false};
const CWidget::PointerEvent CWidget::PointerEvent::kRightDown = {
    kEventRightButton, kCallbackRightDown, &CWidget::OnRightDown, &CWidget::DispatchRightDown,
    false, false, false};
const CWidget::PointerEvent CWidget::PointerEvent::kRightUp = {
    kEventRightButton, kCallbackRightUp, &CWidget::OnRightUp, &CWidget::DispatchRightUp,
    false, false, false};
// clang-format on

int CWidget::HitTest(tCPoint) { return m_hitThreshold != 0; }

// An installed callback replaces the widget's own handler; the two are not both called.
int CWidget::CallPointerHandler(const PointerEvent& event, CWidget** handled, tCPoint point) {
  if (const auto callback = CallbackAt<WidgetPointerFunction>(event.callback))
    return callback(m_callbacks[event.callback].data, this, handled, point);
  return (this->*event.handler)(handled, point);
}

int CWidget::DispatchPointer(const PointerEvent& event, CWidget** handled, tCPoint point) {
  if (!TakesEvents(event.bit)) return 0;
  // The modal exception lets a left release reach the top modal widget from outside its frame. Its
  // children still apply their own frame tests to the point.
  if (!RectContains(m_frame, point) && !(event.modalOutsideFrame && GetTopModalWidget() == this))
    return 0;
  const tCPoint local = point - GetTopLeft();
  CChildWalk walk(this, CChildWalk::kFrontToBack);
  while (CWidget* child = walk.Next()) {
    // Goes through the child's own dispatch method for this event rather than straight to
    // DispatchPointer.
    if (const int result = (child->*event.dispatch)(handled, local)) return result;
    if (!walk.IsWidgetAlive()) return 0;
    // A child that deleted itself while handling the event cannot be named as the taker, so this
    // widget stands in for it.
    if (walk.LastChildDied()) return TakenBy(handled, this);
    if (*handled) return 0;
  }
  if (!walk.IsWidgetAlive()) return 0;
  // Where the hit test fails, a move or a left release still reaches the top modal widget, but a
  // press does not.
  if (!HitTest(local) && !(event.modalWithoutHit && GetTopModalWidget() == this)) return 0;

  // Kept in a local because m_focusable must not be read after a handler that may have deleted the
  // widget.
  const bool tookFocus = event.leftPress && m_focusable;
  if (tookFocus) {
    // Announcing the focus reaches the application's listeners.
    TakeFocus(1);
    if (!walk.IsWidgetAlive()) return 0;
  }
  int result;
  if (event.leftPress && m_callbacks[kCallbackDrag].function) {
    // Recorded before the callback runs, since the widget may be gone when it returns. A drag
    // callback takes the place of the left-down callback and handler.
    SetActiveDragWidget(this);
    result = CallbackAt<WidgetDragFunction>(kCallbackDrag)(m_callbacks[kCallbackDrag].data, this,
                                                           handled, local, kPhaseBegin);
  } else {
    result = CallPointerHandler(event, handled, local);
  }
  if (result) return result;
  // The caller learns that the press was taken, by whom.
  if (tookFocus && !*handled && walk.IsWidgetAlive()) *handled = this;
  return 0;
}

int CWidget::DispatchMouseMove(CWidget** handled, tCPoint point) {
  return DispatchPointer(PointerEvent::kMouseMove, handled, point);
}
int CWidget::DispatchLeftDown(CWidget** handled, tCPoint point) {
  return DispatchPointer(PointerEvent::kLeftDown, handled, point);
}
int CWidget::DispatchLeftUp(CWidget** handled, tCPoint point) {
  return DispatchPointer(PointerEvent::kLeftUp, handled, point);
}
int CWidget::DispatchMiddleDown(CWidget** handled, tCPoint point) {
  return DispatchPointer(PointerEvent::kMiddleDown, handled, point);
}
int CWidget::DispatchMiddleUp(CWidget** handled, tCPoint point) {
  return DispatchPointer(PointerEvent::kMiddleUp, handled, point);
}
int CWidget::DispatchRightDown(CWidget** handled, tCPoint point) {
  return DispatchPointer(PointerEvent::kRightDown, handled, point);
}
int CWidget::DispatchRightUp(CWidget** handled, tCPoint point) {
  return DispatchPointer(PointerEvent::kRightUp, handled, point);
}

// Follows the same steps as DispatchPointer but without the modal exceptions, so the point has to
// be in the frame and pass the hit test.
int CWidget::DispatchWheel(CWidget** handled, int first, int second, tCPoint point) {
  if (!TakesEvents(kEventWheel) || !RectContains(m_frame, point)) return 0;
  const tCPoint local = point - GetTopLeft();
  CChildWalk walk(this, CChildWalk::kFrontToBack);
  while (CWidget* child = walk.Next()) {
    if (const int result = child->DispatchWheel(handled, first, second, local)) return result;
    if (!walk.IsWidgetAlive()) return 0;
    if (walk.LastChildDied()) return TakenBy(handled, this);
    if (*handled) return 0;
  }
  if (!walk.IsWidgetAlive() || !HitTest(local)) return 0;
  if (const auto callback = CallbackAt<WidgetWheelFunction>(kCallbackWheel))
    return callback(m_callbacks[kCallbackWheel].data, this, handled, local, first, second);
  return OnMouseWheel(handled, first, second, local);
}

// Takes the point in the parent's coordinates and writes to out just on a hit, so the caller has
// to set it beforehand. The result is 0 either way.
int CWidget::FindWidgetAt(CWidget** out, tCPoint point) {
  if (CWidget* hit = CWidget::HitWidgetAt(point - GetTopLeft())) *out = hit;
  return 0;
}

// Takes the point in the widget's own coordinates. The event mask plays no part, so a widget that
// hears no pointer events can still be found. A hidden or inactive widget hides its whole subtree
// from the search, and a child that is hit wins over its parent.
CWidget* CWidget::HitWidgetAt(tCPoint point) {
  if (!m_visible || !m_active || !RectContains(tCRect(0, 0, GetWidth(), GetHeight()), point))
    return nullptr;
  for (int i = 0; i < m_children.GetCount(); ++i) {
    CWidget* found = nullptr;
    m_children[i]->FindWidgetAt(&found, point);
    if (found) return found;
  }
  return HitTest(point) ? this : nullptr;
}
