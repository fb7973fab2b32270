/*
 * Routes key, timer, tick and message events through the widget tree. Keys go down the chain of
 * focus children first, timers go to the children front to back until one handles them, ticks
 * reach the children before the widget, and messages reach the widget before its children. At the
 * widget itself an installed callback takes the place of the virtual handler. A non-zero result
 * ends the dispatch at once. Handlers may destroy widgets, so watches and child walks are asked
 * before members are touched again.
 */
#include "framework/app/AppBase.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetWatch.h"

int CWidget::CallKeyHandler(int index, int (CWidget::*handler)(CWidget**, int), CWidget** handled,
                            int value) {
  if (const auto callback = CallbackAt<WidgetKeyFunction>(index))
    return callback(m_callbacks[index].data, this, handled, value);
  return (this->*handler)(handled, value);
}

int CWidget::DispatchKey(int index, int (CWidget::*handler)(CWidget**, int),
                         int (CWidget::*dispatch)(CWidget**, int), CWidget** handled, int value) {
  if (!TakesEvents(kEventKey)) return 0;
  CWidget* focus = m_focusChild;
  // A widget can be its own focus child; passing the key on would then recurse without end, so it
  // falls to its own handler.
  if (focus && focus != this) {
    CWidgetWatch watch(this);
    CWidgetWatch focusWatch(focus);
    if (const int result = (focus->*dispatch)(handled, value)) return result;
    // The order matters: once this widget is gone no member may be read, so its own watch is asked
    // first. If just the focus child died, the own handler is skipped.
    if (!watch.IsAlive()) return 0;
    if (!focusWatch.IsAlive()) return TakenBy(handled, this);
    if (*handled) return 0;
  }
  return CallKeyHandler(index, handler, handled, value);
}

int CWidget::DispatchKeyDown(CWidget** handled, int value) {
  return DispatchKey(kCallbackKeyDown, &CWidget::OnKeyDown, &CWidget::DispatchKeyDown, handled,
                     value);
}

int CWidget::DispatchKeyUp(CWidget** handled, int value) {
  return DispatchKey(kCallbackKeyUp, &CWidget::OnKeyUp, &CWidget::DispatchKeyUp, handled, value);
}

int CWidget::DispatchTimer(CWidget** handled, int value) {
  if (!TakesEvents(kEventTimer)) return 0;
  CChildWalk walk(this, CChildWalk::kFrontToBack);
  while (CWidget* child = walk.Next()) {
    if (const int result = child->DispatchTimer(handled, value)) return result;
    if (!walk.IsWidgetAlive()) return 0;
    if (*handled) return walk.LastChildDied() ? TakenBy(handled, this) : 0;
  }
  if (!walk.IsWidgetAlive()) return 0;
  return CallKeyHandler(kCallbackTimer, &CWidget::OnTimer, handled, value);
}

int CWidget::DispatchTick() {
  if (!TakesEvents(kEventTick)) return 0;
  // Closing the main window ends the program: the rest of the tick is moot.
  const bool hadMainWindow = GetMainWindow() != nullptr;
  CChildWalk walk(this, CChildWalk::kBackToFront);
  while (CWidget* child = walk.Next()) {
    if (const int result = child->DispatchTick()) return result;
    // Compared with the state before the walk, so a tick that began without a main window still
    // runs to its end.
    if (hadMainWindow && !GetMainWindow()) return 0;
  }
  if (!walk.IsWidgetAlive()) return 0;
  if (const auto callback = CallbackAt<WidgetTickFunction>(kCallbackTick))
    return callback(m_callbacks[kCallbackTick].data, this);
  return OnTick();
}

int CWidget::HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value) {
  if (!TakesEvents(kEventNotification)) return 0;
  CChildWalk walk(this, CChildWalk::kFrontToBack);
  // The callback is fetched and the walk set up before the own handler runs; afterwards the walk
  // alone is used, not the widget's members.
  const auto callback = CallbackAt<WidgetMessageFunction>(kCallbackMessage);
  if (const int result =
          callback ? callback(m_callbacks[kCallbackMessage].data, this, code, sender, value)
                   : OnNotify(code, sender, value))
    return result;
  while (CWidget* child = walk.Next())
    if (const int result = child->HandleMessage(code, sender, value)) return result;
  return 0;
}
