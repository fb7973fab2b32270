/*
 * Carries input through the transform widget. The point of an event is converted to content pixels
 * and offered to the container first; if the content leaves it unhandled, the widget's own CWidget
 * dispatch gets it with the point as it came. Handlers may delete the widget on the way, so a
 * watch is asked before its members are used again. Gestures and pointer drags become changes of
 * centre, rotation and scale, reckoned from values that their begin phase stores in gGesture and
 * gDrag, and Relayout then applies them.
 */
#include <algorithm>
#include <cmath>

#include "framework/app/AppBase.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetWatch.h"
#include "framework/widgets/XFormTurn.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/Monitors.h"
#include "platform/Messages.h"
#include "platform/VirtualKeys.h"

namespace {

// One gesture and one drag run at a time, whichever transform widget has
// them.
struct SGestureStart {
  // The translation of the latest event; the next event moves the pane by the difference only.
  tCPointF lastTranslation;
  float rotation = 0.0f;
  float scale = 1.0f;
  // The latest factor accepted, from which the next one may differ by a fifth at most.
  float lastFactor = 1.0f;
};
SGestureStart gGesture;

struct SDragStart {
  // The fixed point of the drag, in root pixels; the vector, distance and angle are measured from
  // it.
  tCPoint anchor;
  tCPointF vector;
  float distance = 0.0f;
  float angle = 0.0f;
  float scale = 1.0f;
  float rotation = 0.0f;
  float lastScale = 1.0f;
};
SDragStart gDrag;

// Counts the snap steps in one full turn: 24 steps of 15 degrees each.
constexpr float kTurnsPerSnap = 24.0f;

tCPoint Rounded(tCPointF p) { return {RoundHalfEvenToInt(p.x), RoundHalfEvenToInt(p.y)}; }

tCPoint PointerPosition(CAppBase& app) {
  tCPoint point;
  return app.GetCursorPos(point);
}

float Length(tCPointF v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

// Forgets the shared start values, whichever transform widget stored them.
void CXFormWidget::ResetInteractionState() {
  gGesture = SGestureStart();
  gDrag = SDragStart();
}

// Common path of the mouse dispatches. An error from the content is returned at once; a handled
// event or a destroyed widget gives 0; otherwise self runs the widget's own dispatch.
template <class Self>
int CXFormWidget::DispatchThrough(CWidget** handled, tCPoint point,
                                  int (CWidget::*dispatch)(CWidget**, tCPoint), Self self) {
  if (!IsVisible() || !IsActive()) return 0;
  // The point arrives in the parent's pixels, so the corner comes off first: with the top left at
  // 100, 50 the point 130, 70 is 30, 20 locally, and that is then converted to content pixels.
  const tCPoint content = Rounded(LocalToContent(ToFloat(point - GetTopLeft())));
  CWidgetWatch watch(this);
  if (const int result = (m_container.*dispatch)(handled, content)) return result;
  if (!watch.IsAlive() || *handled) return 0;
  // Presses that no content widget took reach the callbacks installed here
  // (a pane's drag handler).
  return self();
}

// The call in the lambda must name CWidget: unqualified, it would come back to this override and
// recurse without end. The other mouse dispatches below are built the same way.
int CXFormWidget::DispatchMouseMove(CWidget** handled, tCPoint point) {
  return DispatchThrough(handled, point, &CWidget::DispatchMouseMove,
                         [&] { return CWidget::DispatchMouseMove(handled, point); });
}
int CXFormWidget::DispatchLeftDown(CWidget** handled, tCPoint point) {
  return DispatchThrough(handled, point, &CWidget::DispatchLeftDown,
                         [&] { return CWidget::DispatchLeftDown(handled, point); });
}
int CXFormWidget::DispatchLeftUp(CWidget** handled, tCPoint point) {
  return DispatchThrough(handled, point, &CWidget::DispatchLeftUp,
                         [&] { return CWidget::DispatchLeftUp(handled, point); });
}
int CXFormWidget::DispatchMiddleDown(CWidget** handled, tCPoint point) {
  return DispatchThrough(handled, point, &CWidget::DispatchMiddleDown,
                         [&] { return CWidget::DispatchMiddleDown(handled, point); });
}
int CXFormWidget::DispatchMiddleUp(CWidget** handled, tCPoint point) {
  return DispatchThrough(handled, point, &CWidget::DispatchMiddleUp,
                         [&] { return CWidget::DispatchMiddleUp(handled, point); });
}
int CXFormWidget::DispatchRightDown(CWidget** handled, tCPoint point) {
  return DispatchThrough(handled, point, &CWidget::DispatchRightDown,
                         [&] { return CWidget::DispatchRightDown(handled, point); });
}
int CXFormWidget::DispatchRightUp(CWidget** handled, tCPoint point) {
  return DispatchThrough(handled, point, &CWidget::DispatchRightUp,
                         [&] { return CWidget::DispatchRightUp(handled, point); });
}

// Follows the same steps as DispatchThrough, whose dispatch pointer has no room for the two extra
// numbers.
int CXFormWidget::DispatchWheel(CWidget** handled, int first, int second, tCPoint point) {
  if (!IsVisible() || !IsActive()) return 0;
  const tCPoint content = Rounded(LocalToContent(ToFloat(point - GetTopLeft())));
  CWidgetWatch watch(this);
  if (const int result = m_container.DispatchWheel(handled, first, second, content)) return result;
  if (!watch.IsAlive() || *handled) return 0;
  return CWidget::DispatchWheel(handled, first, second, point);
}

int CXFormWidget::FindWidgetAt(CWidget** out, tCPoint point) {
  if (!IsVisible() || !IsActive()) return 0;
  const tCPoint content = Rounded(LocalToContent(ToFloat(point - GetTopLeft())));
  if (const int result = m_container.FindWidgetAt(out, content)) return result;
  // Anything in *out counts as found, so the caller must pass it in as null for the widget itself
  // to be considered.
  if (*out) return 0;
  return CWidget::FindWidgetAt(out, point);
}

int CXFormWidget::DispatchGesture(CWidget** handled, tCPoint point, const SGestureRecord& record,
                                  int phase) {
  if (!IsVisible() || !IsActive()) return 0;
  const tCPointF local = LocalToContent(ToFloat(point - GetTopLeft()));
  SGestureRecord inContent = record;
  const tCPointF translation =
      LocalToContent(tCPointF(record.translationX, record.translationY) - ToFloat(GetTopLeft()));
  inContent.translationX = translation.x;
  inContent.translationY = translation.y;
  CWidgetWatch watch(this);
  if (const int result = m_container.DispatchGesture(handled, Rounded(local), inContent, phase))
    return result;
  if (!watch.IsAlive() || *handled) return 0;
  // The widget's own dispatch gets the original point and record, not the copy converted for the
  // content.
  return CWidget::DispatchGesture(handled, point, record, phase);
}

// Returns 0 when the key may go on, -1 when the widget was destroyed on the way, and otherwise the
// result of the content's dispatch.
int CXFormWidget::DispatchKeyThrough(CWidget** handled, int value,
                                     int (CWidget::*dispatch)(CWidget**, int)) {
  if (!IsVisible() || !IsActive()) return 0;
  // The owner's own key walk already visits the container when the focus
  // path runs through it.
  if (CWidget::GetFocusChild() == &m_container) return 0;
  CWidgetWatch watch(this);
  if (const int result = (m_container.*dispatch)(handled, value)) return result;
  return watch.IsAlive() ? 0 : -1;
}

int CXFormWidget::DispatchKeyDown(CWidget** handled, int value) {
  const int result = DispatchKeyThrough(handled, value, &CWidget::DispatchKeyDown);
  // Has to come before anything that uses the widget: a negative result means that it is gone, and
  // the caller is told 0, not an error.
  if (result < 0) return 0;
  if (result || *handled) return result;
  return CWidget::DispatchKeyDown(handled, value);
}

int CXFormWidget::DispatchKeyUp(CWidget** handled, int value) {
  const int result = DispatchKeyThrough(handled, value, &CWidget::DispatchKeyUp);
  if (result < 0) return 0;
  if (result || *handled) return result;
  return CWidget::DispatchKeyUp(handled, value);
}

int CXFormWidget::DispatchTimer(CWidget** handled, int value) {
  if (!IsVisible() || !IsActive()) return 0;
  CWidgetWatch watch(this);
  if (const int result = m_container.DispatchTimer(handled, value)) return result;
  if (!watch.IsAlive() || *handled) return 0;
  return CWidget::DispatchTimer(handled, value);
}

// A tick has no handled mark, so the content and then the widget itself both get it, unless the
// content fails or the widget is destroyed.
int CXFormWidget::DispatchTick() {
  if (!IsVisible() || !IsActive()) return 0;
  CWidgetWatch watch(this);
  if (const int result = m_container.DispatchTick()) return result;
  if (!watch.IsAlive()) return 0;
  return CWidget::DispatchTick();
}

// Runs the other way round from the input events: the widget itself takes the message first, then
// the content. With no handled mark, only an error or the widget's destruction keeps it from the
// content.
int CXFormWidget::HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value) {
  if (!IsVisible() || !IsActive() || !(GetEventMask() & kEventNotification)) return 0;
  CWidgetWatch watch(this);
  if (const int result = CWidget::HandleMessage(code, sender, value)) return result;
  if (!watch.IsAlive()) return 0;
  return m_container.HandleMessage(code, sender, value);
}

// The window is used without a test, so the caller must have checked that OwnWindow answers one,
// as OnGesture does.
void CXFormWidget::MoveWindowWithGesture(const SGestureRecord& record) {
  CWinWindow* window = OwnWindow();
  const tCPoint by = Rounded(tCPointF(record.translationX, record.translationY) -
                             gGesture.lastTranslation);
  tCRect moved = PaneWindowRect(window) + by;
  platform::MonitorInfo monitor;
  // Falls back to the primary monitor when the window's own cannot be determined.
  if (!platform::GetMonitorFromWindow(window->GetHandle(), monitor))
    monitor = platform::GetPrimaryMonitor();
  const tCRect work(monitor.work.left, monitor.work.top, monitor.work.right, monitor.work.bottom);
  // The right and bottom edges are corrected last and so win when the window is larger than the
  // work area. With a work area from 0 to 1000 and a window from -50 to 1100, the first shift
  // gives 0 to 1150 and the later one -150 to 1000.
  if (moved.left < work.left) moved = moved + tCPoint{work.left - moved.left, 0};
  if (moved.top < work.top) moved = moved + tCPoint{0, work.top - moved.top};
  if (moved.right > work.right) moved = moved + tCPoint{work.right - moved.right, 0};
  if (moved.bottom > work.bottom) moved = moved + tCPoint{0, work.bottom - moved.bottom};
  PlacePaneWindow(window, moved, 0);
}

// Claims the gesture whichever of the three switches are on. Each switch that is on adjusts its
// own value, and a single Relayout at the end serves rotation and scale together.
int CXFormWidget::OnGesture(CWidget** handled, tCPoint, const SGestureRecord& record, int phase) {
  *handled = this;
  const tCPointF translation{record.translationX, record.translationY};
  if (m_gestureMove) {
    // The begin phase only stores the translation; a difference taken from the previous gesture's
    // last value would make the pane jump.
    if (phase != kPhaseBegin && translation != gGesture.lastTranslation) {
      if (OwnWindow()) {
        MoveWindowWithGesture(record);
      } else if (!m_windowMode) {
        MoveCentreBy(translation - gGesture.lastTranslation, 0, 0);
        Relayout(0);
      }
    }
    gGesture.lastTranslation = translation;
  }
  if (m_gestureRotate) {
    if (phase == kPhaseBegin) gGesture.rotation = m_rotation;
    // The record's rotation is taken off the rotation stored at the beginning, not off the current
    // one: a start of 0.25 and a record of 0.10 give 0.15, however many events came between.
    const float target = gGesture.rotation - record.rotation;
    if (target != m_rotation) SetRotation(target, 1, 0, 0);
  }
  if (m_gestureScale) {
    if (phase == kPhaseBegin) {
      gGesture.scale = m_scale;
      gGesture.lastFactor = 1.0f;
    }
    // Spreads a sudden jump over several events: after 1.0 a reported 2.0 counts as 1.2, and the
    // next event may reach 1.44.
    const float factor =
        std::clamp(record.scale, 0.8f * gGesture.lastFactor, 1.2f * gGesture.lastFactor);
    gGesture.lastFactor = factor;
    // The resulting scale stays between 0.2 and 3: a factor of 1.2 on a starting scale of 2.8
    // would be 3.36 and becomes 3. The stored factor is the one from before this limit.
    const float target = std::min(3.0f, std::max(0.2f, factor * gGesture.scale));
    if (target != m_scale) SetScale(target, 1, 0, 0);
  }
  if (m_dirty) Relayout(1);
  return 0;
}

// Takes the point in the parent's pixels and works in root pixels, the same that ApplyDrag
// expects. The begin phase only records the start; any other phase applies the drag.
int CXFormWidget::DragScaleRotate(tCPoint point, int phase, int scaleOn, int rotateOn) {
  tCPoint pointer = point;
  if (CWidget* parent = GetParent()) parent->LocalToRootPoint(pointer);
  if (phase == kPhaseBegin) {
    tCPoint origin;
    if (CWidget* parent = GetParent()) parent->LocalToRootPoint(origin);
    // The parent's corner in root pixels plus the centre gives the anchor: a corner at 200, 100
    // and a centre at 50, 40 with no offset give 250, 140. It stays fixed while Relayout changes
    // the frame.
    gDrag.anchor = Rounded(ToFloat(origin) + m_centre + m_anchorOffset);
    gDrag.vector = ToFloat(pointer - gDrag.anchor);
    gDrag.distance = Length(gDrag.vector);
    gDrag.angle = std::atan2(gDrag.vector.y, gDrag.vector.x);
    gDrag.scale = m_scale;
    gDrag.rotation = m_rotation;
    gDrag.lastScale = m_scale;
    return kResultSuccess;
  }
  return ApplyDrag(pointer, scaleOn, rotateOn);
}

// Reckons from the recorded start, not from the previous move, so rounding errors do not add up
// during a long drag.
int CXFormWidget::ApplyDrag(tCPoint pointer, int scaleOn, int rotateOn) {
  const tCPointF v = ToFloat(pointer - gDrag.anchor);
  // A drag that starts on the anchor itself has no distance to scale by.
  if (scaleOn && gDrag.distance > 0.0f) {
    // The scale follows the ratio of the distances: from 100 to 150 pixels a scale of 1 becomes
    // 1.5, while 300 pixels would give 3 and is held at 2.
    const float scale = std::clamp(Length(v) / gDrag.distance * gDrag.scale, 0.25f, 2.0f);
    // Spares setting the scale again while it stays the same, for example while the pointer moves
    // beyond a limit.
    if (scale != gDrag.lastScale) {
      gDrag.lastScale = scale;
      SetScale(scale, 1, 0, 0);
    }
  }
  if (rotateOn) {
    // The angles are in radians and the rotation is in turns, hence the division before the
    // starting rotation is added.
    float turns = (std::atan2(v.y, v.x) - gDrag.angle) / kTurnRadians + gDrag.rotation;
    // With Shift held the whole rotation snaps, not just the change: 0.30 turns is 7.2 steps,
    // rounds to 7 and gives about 0.292.
    if (CAppBase* app = GetApp(); app && app->IsKeyDown(platform::kKeyShift))
      turns = std::nearbyint(turns * kTurnsPerSnap) / kTurnsPerSnap;
    SetRotation(turns, 1, 0, 0);
    if (CImage* image = GetImage()) image->Clear();
  }
  return Relayout(1);
}

// Runs a drag to its end in a loop of its own, handling messages until the left button is up. It
// returns early when the widget is destroyed, its window closes or ApplyDrag fails.
int CXFormWidget::TrackScaleRotate(int scaleOn, int rotateOn) {
  CAppBase* app = GetApp();
  if (!app) return kResultSuccess;
  tCPoint start = PointerPosition(*app);
  // DragScaleRotate wants the parent's pixels and converts them back to root pixels itself.
  if (CWidget* parent = GetParent()) parent->RootToLocalPoint(start);
  DragScaleRotate(start, kPhaseBegin, scaleOn, rotateOn);
  tCPoint last = PointerPosition(*app);
  CWidgetWatch watch(this);
  CWinWindow* window = OwnWindow();
  // The loop waits for a message: the ticks keep it going, and a release
  // that a pointer grab took brings none.
  const CTickHold ticks(1);
  while (app->IsKeyDown(platform::kKeyLeftButton)) {
    app->PumpMessage();
    // A handled message may have closed the pane.
    if (!watch.IsAlive() || (window && !window->IsOpen())) return kResultSuccess;
    const tCPoint pointer = PointerPosition(*app);
    // Ticks also wake the loop, so a pointer that has not moved is skipped and costs no new
    // layout.
    if (pointer == last) continue;
    last = pointer;
    if (const int result = ApplyDrag(pointer, scaleOn, rotateOn)) return result;
  }
  return kResultSuccess;
}
