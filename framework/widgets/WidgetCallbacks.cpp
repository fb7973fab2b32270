/*
 * Stores a widget's event callbacks and the mask of events it takes. A setter hands its slot,
 * function and event bit, if it has one, to InstallCallback, which fills the slot and turns the
 * bit on; the Deep variants carry such a setter down the tree through InstallCallbackDeep. A plain
 * setter therefore widens the mask, while a deep one reads it to decide which widgets to reach.
 * Clearing a bit leaves the installed function in its slot.
 */
#include "framework/widgets/Widget.h"

// Overwrites the function and data the slot held. The function is stored under one common pointer
// type, so it must be cast back to its real signature before it is called. The index is used
// unchecked, so callers pass one of the kCallback constants. Both paths return this widget, since
// EnableEvents with upward 0 goes no further, and setter calls can be chained.
template <class Function>
CWidget* CWidget::InstallCallback(int index, WidgetEventMask bits, Function function,
                                  intptr_t data) {
  m_callbacks[index].function = reinterpret_cast<WidgetCallback::Function>(function);
  m_callbacks[index].data = data;
  return bits ? EnableEvents(bits, 0) : this;
}

// Walks the subtree from the top down and calls the setter on widgets whose mask already has the
// bit. A widget without it ends the walk there, so its descendants are left alone even if they
// have the bit: a button with kEventKey inside a panel lacking it gets no key handler.
template <class Function>
void CWidget::InstallCallbackDeep(CWidget* (CWidget::*setter)(Function, intptr_t),
                                  WidgetEventMask bit, Function function, intptr_t data,
                                  int skipSelf) {
  if (!(m_eventMask & bit)) return;
  // Spares only the starting widget, whose mask still had to pass the test above; its children are
  // called with 0.
  if (!skipSelf) (this->*setter)(function, data);
  for (int i = 0; i < m_children.GetCount(); ++i)
    m_children[i]->InstallCallbackDeep(setter, bit, function, data, 0);
}

CWidget* CWidget::SetKeyDownHandler(WidgetKeyFunction function, intptr_t data) {
  return InstallCallback(kCallbackKeyDown, kEventKey, function, data);
}
// Shares kEventKey with key down, so installing either handler also lets the deep setter of the
// other reach this widget.
CWidget* CWidget::SetKeyUpHandler(WidgetKeyFunction function, intptr_t data) {
  return InstallCallback(kCallbackKeyUp, kEventKey, function, data);
}
CWidget* CWidget::SetTimerHandler(WidgetKeyFunction function, intptr_t data) {
  return InstallCallback(kCallbackTimer, kEventTimer, function, data);
}
CWidget* CWidget::SetTickHandler(WidgetTickFunction function, intptr_t data) {
  return InstallCallback(kCallbackTick, kEventTick, function, data);
}
CWidget* CWidget::SetMouseMoveHandler(WidgetPointerFunction function, intptr_t data) {
  return InstallCallback(kCallbackMouseMove, kEventMouseMove, function, data);
}
CWidget* CWidget::SetLeftDownHandler(WidgetPointerFunction function, intptr_t data) {
  return InstallCallback(kCallbackLeftDown, kEventLeftButton, function, data);
}
CWidget* CWidget::SetLeftUpHandler(WidgetPointerFunction function, intptr_t data) {
  return InstallCallback(kCallbackLeftUp, kEventLeftButton, function, data);
}
CWidget* CWidget::SetMiddleDownHandler(WidgetPointerFunction function, intptr_t data) {
  return InstallCallback(kCallbackMiddleDown, kEventMiddleButton, function, data);
}
CWidget* CWidget::SetMiddleUpHandler(WidgetPointerFunction function, intptr_t data) {
  return InstallCallback(kCallbackMiddleUp, kEventMiddleButton, function, data);
}
CWidget* CWidget::SetRightDownHandler(WidgetPointerFunction function, intptr_t data) {
  return InstallCallback(kCallbackRightDown, kEventRightButton, function, data);
}
CWidget* CWidget::SetRightUpHandler(WidgetPointerFunction function, intptr_t data) {
  return InstallCallback(kCallbackRightUp, kEventRightButton, function, data);
}
CWidget* CWidget::SetMessageHandler(WidgetMessageFunction function, intptr_t data) {
  return InstallCallback(kCallbackMessage, kEventNotification, function, data);
}
CWidget* CWidget::SetDrawHandler(WidgetDrawFunction function, intptr_t data) {
  // No event bit goes with drawing, so the mask stays as it is.
  return InstallCallback(kCallbackDraw, 0, function, data);
}
CWidget* CWidget::SetWheelHandler(WidgetWheelFunction function, intptr_t data) {
  return InstallCallback(kCallbackWheel, kEventWheel, function, data);
}
CWidget* CWidget::SetGestureHandler(WidgetGestureFunction function, intptr_t data) {
  return InstallCallback(kCallbackGesture, kEventGesture, function, data);
}
CWidget* CWidget::SetDragHandler(WidgetDragFunction function, intptr_t data) {
  return InstallCallback(kCallbackDrag, kEventDrag, function, data);
}

WidgetCallback::Function CWidget::GetHandler(int index) const {
  // An index outside 0 to kCallbackCount - 1 gives null instead of reading past the slots.
  return index >= 0 && index < kCallbackCount ? m_callbacks[index].function : nullptr;
}

void CWidget::SetKeyDownHandlerDeep(WidgetKeyFunction function, intptr_t data, int skipSelf) {
  InstallCallbackDeep(&CWidget::SetKeyDownHandler, kEventKey, function, data, skipSelf);
}
void CWidget::SetKeyUpHandlerDeep(WidgetKeyFunction function, intptr_t data, int skipSelf) {
  InstallCallbackDeep(&CWidget::SetKeyUpHandler, kEventKey, function, data, skipSelf);
}
void CWidget::SetTimerHandlerDeep(WidgetKeyFunction function, intptr_t data, int skipSelf) {
  InstallCallbackDeep(&CWidget::SetTimerHandler, kEventTimer, function, data, skipSelf);
}
void CWidget::SetTickHandlerDeep(WidgetTickFunction function, intptr_t data, int skipSelf) {
  InstallCallbackDeep(&CWidget::SetTickHandler, kEventTick, function, data, skipSelf);
}
void CWidget::SetMouseMoveHandlerDeep(WidgetPointerFunction function, intptr_t data, int skipSelf) {
  InstallCallbackDeep(&CWidget::SetMouseMoveHandler, kEventMouseMove, function, data, skipSelf);
}
void CWidget::SetLeftDownHandlerDeep(WidgetPointerFunction function, intptr_t data, int skipSelf) {
  InstallCallbackDeep(&CWidget::SetLeftDownHandler, kEventLeftButton, function, data, skipSelf);
}
void CWidget::SetLeftUpHandlerDeep(WidgetPointerFunction function, intptr_t data, int skipSelf) {
  InstallCallbackDeep(&CWidget::SetLeftUpHandler, kEventLeftButton, function, data, skipSelf);
}
void CWidget::SetMiddleDownHandlerDeep(WidgetPointerFunction function, intptr_t data,
                                       int skipSelf) {
  InstallCallbackDeep(&CWidget::SetMiddleDownHandler, kEventMiddleButton, function, data, skipSelf);
}
void CWidget::SetMiddleUpHandlerDeep(WidgetPointerFunction function, intptr_t data, int skipSelf) {
  InstallCallbackDeep(&CWidget::SetMiddleUpHandler, kEventMiddleButton, function, data, skipSelf);
}
void CWidget::SetRightDownHandlerDeep(WidgetPointerFunction function, intptr_t data, int skipSelf) {
  InstallCallbackDeep(&CWidget::SetRightDownHandler, kEventRightButton, function, data, skipSelf);
}
void CWidget::SetRightUpHandlerDeep(WidgetPointerFunction function, intptr_t data, int skipSelf) {
  InstallCallbackDeep(&CWidget::SetRightUpHandler, kEventRightButton, function, data, skipSelf);
}
void CWidget::SetMessageHandlerDeep(WidgetMessageFunction function, intptr_t data, int skipSelf) {
  InstallCallbackDeep(&CWidget::SetMessageHandler, kEventNotification, function, data, skipSelf);
}
void CWidget::SetWheelHandlerDeep(WidgetWheelFunction function, intptr_t data, int skipSelf) {
  InstallCallbackDeep(&CWidget::SetWheelHandler, kEventWheel, function, data, skipSelf);
}
void CWidget::SetGestureHandlerDeep(WidgetGestureFunction function, intptr_t data, int skipSelf) {
  InstallCallbackDeep(&CWidget::SetGestureHandler, kEventGesture, function, data, skipSelf);
}

// With upward set, the ancestors gain the bits too, and the return value is the topmost widget,
// not this one. For a leaf in a panel in a root, all three masks change and the root comes back.
CWidget* CWidget::EnableEvents(WidgetEventMask bits, int upward) {
  m_eventMask |= bits;
  return upward && m_parent ? m_parent->EnableEvents(bits, upward) : this;
}

// Returns the mask that is left: clearing 0b0101 from 0b1101 leaves 0b1000. Ancestors and children
// keep theirs.
WidgetEventMask CWidget::DisableEvents(WidgetEventMask bits) {
  m_eventMask &= ~bits;
  return m_eventMask;
}

int CWidget::CallDragHandler(CWidget** handled, tCPoint point, int phase) {
  // Without a handler the answer is 0 and handled is not written.
  if (!HasDragHandler()) return 0;
  return CallbackAt<WidgetDragFunction>(kCallbackDrag)(m_callbacks[kCallbackDrag].data, this,
                                                       handled, point, phase);
}
