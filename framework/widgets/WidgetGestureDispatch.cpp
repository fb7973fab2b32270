/*
 * Routes a gesture through the widget tree, front child first. The begin phase looks for a widget
 * that handles the gesture and records it as the claim; later phases go down the tree again but
 * call just the handler of the claimer. Handlers may delete widgets, so the child walk is asked
 * after a call whether this widget and the child still exist before members are touched.
 */
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/PointerCapture.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetWatch.h"

int CWidget::CallGestureHandler(CWidget** handled, tCPoint point, const SGestureRecord& record,
                                int phase) {
  if (const auto callback = CallbackAt<WidgetGestureFunction>(kCallbackGesture))
    return callback(m_callbacks[kCallbackGesture].data, this, handled, point, record, phase);
  return OnGesture(handled, point, record, phase);
}

int CWidget::DispatchGesture(CWidget** handled, tCPoint point, const SGestureRecord& record,
                             int phase) {
  if (!m_visible || !m_active) return 0;
  if (phase != kPhaseBegin) return DeliverGesture(handled, point, record, phase);
  SetGestureClaim(nullptr);
  return ClaimGesture(handled, point, record);
}

// The point comes in the parent's coordinates, like m_frame: with the frame's corner at (10, 20),
// the point (15, 26) becomes (5, 6) for the children and the handler.
int CWidget::ClaimGesture(CWidget** handled, tCPoint point, const SGestureRecord& record) {
  if (!(m_eventMask & kEventGesture)) return 0;
  if (!RectContains(m_frame, point)) return 0;
  const tCPoint local = point - GetTopLeft();
  CChildWalk walk(this, CChildWalk::kFrontToBack);
  while (CWidget* child = walk.Next()) {
    if (const int result = child->DispatchGesture(handled, local, record, kPhaseBegin))
      return result;
    if (!walk.IsWidgetAlive()) return 0;
    if (walk.LastChildDied()) {
      // The claim must not name the child that has just been deleted.
      SetGestureClaim(nullptr);
      return TakenBy(handled, this);
    }
    SetGestureClaim(*handled);
    if (*handled) return 0;
  }
  if (!walk.IsWidgetAlive() || !HitTestPoint(local)) return 0;
  if (const int result = CallGestureHandler(handled, local, record, kPhaseBegin)) return result;
  // A claimer that deleted itself claims nothing; its parent takes the gesture.
  if (walk.IsWidgetAlive()) SetGestureClaim(*handled);
  return 0;
}

// Tests neither the event mask nor the frame, unlike the begin phase, so a claimer goes on hearing
// a gesture whose point has left it.
int CWidget::DeliverGesture(CWidget** handled, tCPoint point, const SGestureRecord& record,
                            int phase) {
  if (!GetGestureClaim()) return 0;
  const tCPoint local = point - GetTopLeft();
  CChildWalk walk(this, CChildWalk::kFrontToBack);
  while (CWidget* child = walk.Next()) {
    if (const int result = child->DispatchGesture(handled, local, record, phase)) return result;
    if (!walk.IsWidgetAlive()) return 0;
    if (walk.LastChildDied()) return TakenBy(handled, this);
    if (*handled) return 0;
  }
  if (!walk.IsWidgetAlive() || GetGestureClaim() != this) return 0;
  return CallGestureHandler(handled, local, record, phase);
}
