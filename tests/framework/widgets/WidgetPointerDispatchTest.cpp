/*
 * Sends pointer events into small widget trees and checks which callbacks ran, in what order and
 * with which local coordinates. The callbacks get the address of a Log as their data and write
 * widget, point and phase into it. Dispatching on the root walks down through the children from
 * front to back, until some widget sets the handled word. The modal stack and the active drag
 * widget are program-wide, so the fixture resets them after a test.
 */
#include <gtest/gtest.h>

#include "framework/base/Result.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/PointerCapture.h"
#include "framework/widgets/Widget.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

using Widgets = std::vector<CWidget*>;

// Who heard a pointer event, and where in their own coordinates.
struct Log {
  Widgets heard;
  std::vector<tCPoint> points;
  std::vector<int> phases;
  // The one widget that sets the handled word when it hears an event; with null no widget matches
  // and the event travels on.
  CWidget* consumer = nullptr;

  intptr_t Data() { return reinterpret_cast<intptr_t>(this); }
  void Hear(CWidget* widget, CWidget** handled, tCPoint point) {
    heard.push_back(widget);
    points.push_back(point);
    if (widget == consumer) *handled = widget;
  }
};

Log& LogOf(intptr_t data) { return *reinterpret_cast<Log*>(data); }

int Pointer(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point) {
  LogOf(data).Hear(widget, handled, point);
  return 0;
}
int Drag(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point, int phase) {
  LogOf(data).phases.push_back(phase);
  LogOf(data).Hear(widget, handled, point);
  return 0;
}
int Wheel(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point, int first, int second) {
  // Packs both wheel values into one number that also shows their order: 1 and -120 give 880,
  // while swapped they would give -119999.
  LogOf(data).phases.push_back(first * 1000 + second);
  LogOf(data).Hear(widget, handled, point);
  return 0;
}

// A child hearing left presses, its ancestors letting them through;
// unfocusable, so that a press leaves the handled word alone.
CWidget* Listening(CWidget* parent, const tCRect& frame, Log& log) {
  CWidget* widget = AddShown(parent, frame);
  widget->SetFocusable(0);
  widget->SetLeftDownHandler(Pointer, log.Data())->EnableEvents(kEventLeftButton, 1);
  return widget;
}

// Leaves nothing of one test in the program-wide state of the next.
class PointerDispatch : public ::testing::Test {
 protected:
  // The drag test ends with its handle still the active drag widget, and by now the trees of the
  // test body are destroyed. Without the reset the next test could start with a pointer to a dead
  // widget.
  void TearDown() override {
    while (GetTopModalWidget()) PopModalWidget();
    SetActiveDragWidget(nullptr);
  }
};

}  // namespace

TEST_F(PointerDispatch, APlainContainerPassesPressesToItsChildrenOnly) {
  CRecordingRoot root;
  Log log;
  CWidget* container = AddShown(&root, {100, 100, 300, 300});
  container->SetHitTestable(0);
  container->SetLeftDownHandler(Pointer, log.Data());
  CWidget* child = Listening(container, {10, 10, 60, 60}, log);

  CWidget* handled = nullptr;
  // The child's frame is relative to the container: x is 120 - 100 - 10 = 10 and y is 130 - 100 -
  // 10 = 20.
  EXPECT_EQ(root.DispatchLeftDown(&handled, {120, 130}), 0);
  EXPECT_EQ(log.heard, Widgets({child}));
  EXPECT_EQ(log.points, std::vector<tCPoint>({{10, 20}}));

  log.heard.clear();
  // In the container this is 150, 150, outside the child's 10 to 60, so only the container itself
  // could answer, and it is not hit-testable yet.
  EXPECT_EQ(root.DispatchLeftDown(&handled, {250, 250}), 0);
  EXPECT_TRUE(log.heard.empty());
  container->SetHitTestable(1);
  EXPECT_EQ(root.DispatchLeftDown(&handled, {250, 250}), 0);
  EXPECT_EQ(log.heard, Widgets({container}));
}

TEST_F(PointerDispatch, TheFrontChildAnswersFirstAndCanKeepTheEvent) {
  CRecordingRoot root;
  Log log;
  CWidget* back = Listening(&root, {0, 0, 100, 100}, log);
  CWidget* front = Listening(&root, {50, 50, 150, 150}, log);

  CWidget* handled = nullptr;
  // 75, 75 lies in the overlap from 50 to 100. The front widget was added last and hears the press
  // first; as it leaves the handled word null, the one behind hears it too.
  root.DispatchLeftDown(&handled, {75, 75});
  EXPECT_EQ(log.heard, Widgets({front, back}));
  EXPECT_EQ(handled, nullptr);

  log.heard.clear();
  log.consumer = front;
  root.DispatchLeftDown(&handled, {75, 75});
  EXPECT_EQ(log.heard, Widgets({front}));
  EXPECT_EQ(handled, front);
}

TEST_F(PointerDispatch, AnUnhandledPressOnAFocusableWidgetNamesItAndFocusesIt) {
  CRecordingRoot root(400, 300, kWidgetTypeBackdrop);
  Log log;
  CWidget* back = Listening(&root, {0, 0, 100, 100}, log);
  CWidget* button = Listening(&root, {0, 0, 100, 100}, log);
  button->SetFocusable(1);

  CWidget* handled = nullptr;
  // The callback leaves the handled word alone, as log.consumer is null. The press itself then
  // names the focusable button, which also keeps it from the widget behind at the same place.
  EXPECT_EQ(root.DispatchLeftDown(&handled, {5, 5}), 0);
  EXPECT_EQ(handled, button);
  EXPECT_EQ(log.heard, Widgets({button}));
  EXPECT_TRUE(button->HasFocus());
  EXPECT_FALSE(back->HasFocus());
}

TEST_F(PointerDispatch, RightAndBottomEdgesMiss) {
  CRecordingRoot root;
  Log log;
  CWidget* widget = Listening(&root, {10, 20, 30, 40}, log);
  struct Case {
    tCPoint point;
    bool hit;
  };
  // The frame is half open: 10 <= x < 30 and 20 <= y < 40, so 29, 39 still hits while x = 30 or y
  // = 40 misses.
  for (const Case& c : {Case{{10, 20}, true}, Case{{29, 39}, true}, Case{{30, 25}, false},
                        Case{{15, 40}, false}, Case{{9, 25}, false}, Case{{15, 19}, false}}) {
    log.heard.clear();
    CWidget* handled = nullptr;
    root.DispatchLeftDown(&handled, c.point);
    EXPECT_EQ(log.heard == Widgets({widget}), c.hit) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(root.HitWidgetAt(c.point) == widget, c.hit);
  }
}

TEST_F(PointerDispatch, EachEventReachesItsOwnCallback) {
  using Setter = CWidget* (CWidget::*)(WidgetPointerFunction, intptr_t);
  using Dispatcher = int (CWidget::*)(CWidget**, tCPoint);
  struct Case {
    const char* what;
    Setter setter;
    Dispatcher dispatcher;
  };
  const Case cases[] = {
      {"move", &CWidget::SetMouseMoveHandler, &CWidget::DispatchMouseMove},
      {"left up", &CWidget::SetLeftUpHandler, &CWidget::DispatchLeftUp},
      {"middle down", &CWidget::SetMiddleDownHandler, &CWidget::DispatchMiddleDown},
      {"middle up", &CWidget::SetMiddleUpHandler, &CWidget::DispatchMiddleUp},
      {"right down", &CWidget::SetRightDownHandler, &CWidget::DispatchRightDown},
      {"right up", &CWidget::SetRightUpHandler, &CWidget::DispatchRightUp},
  };
  for (const Case& c : cases) {
    CRecordingRoot root;
    Log log, other;
    CWidget* widget = AddShown(&root, {40, 40, 80, 80});
    (widget->*c.setter)(Pointer, log.Data());
    // Left presses go to a second log, so a dispatcher that ran the left-down callback by mistake
    // would show up there.
    widget->SetLeftDownHandler(Pointer, other.Data());
    // The root must let the event through as well; it takes over the bits the widget holds once
    // its callbacks are set.
    root.EnableEvents(widget->GetEventMask(), 0);
    CWidget* handled = nullptr;
    EXPECT_EQ((root.*c.dispatcher)(&handled, {45, 50}), 0) << c.what;
    EXPECT_EQ(log.heard, Widgets({widget})) << c.what;
    EXPECT_EQ(log.points, std::vector<tCPoint>({{5, 10}})) << c.what;
    EXPECT_EQ(handled, nullptr) << c.what;  // only a left press takes the focus
    EXPECT_TRUE(other.heard.empty()) << c.what;
  }
}

TEST_F(PointerDispatch, TheTopModalWidgetHearsReleasesAndMovesOutsideItself) {
  CRecordingRoot root;
  Log log;
  CWidget* popup = AddShown(&root, {100, 100, 200, 200});
  popup->SetHitTestable(0);
  popup->SetLeftUpHandler(Pointer, log.Data());
  popup->SetMouseMoveHandler(Pointer, log.Data());
  popup->SetRightUpHandler(Pointer, log.Data());

  // Not modal: outside its frame, or not hit, it hears nothing.
  CWidget* handled = nullptr;
  popup->DispatchLeftUp(&handled, {5, 5});
  popup->DispatchMouseMove(&handled, {150, 150});
  EXPECT_TRUE(log.heard.empty());

  ASSERT_EQ(PushModalWidget(popup, 0), kResultSuccess);
  EXPECT_EQ(GetTopModalWidget(), popup);
  EXPECT_EQ(popup->GetModalFlag(), 0);
  // Sent straight to the popup, in its parent's coordinates. The release at 5, 5 is outside the
  // frame and still arrives, as 5 - 100 = -95; the move at 150, 150 arrives although the popup is
  // not hit-testable.
  popup->DispatchLeftUp(&handled, {5, 5});
  popup->DispatchMouseMove(&handled, {150, 150});
  popup->DispatchMouseMove(&handled, {5, 5});    // moves still need the frame
  popup->DispatchRightUp(&handled, {150, 150});  // other events still need a hit
  EXPECT_EQ(log.heard, Widgets({popup, popup}));
  EXPECT_EQ(log.points, std::vector<tCPoint>({{-95, -95}, {50, 50}}));

  PopModalWidget();
  EXPECT_EQ(GetTopModalWidget(), nullptr);
  EXPECT_EQ(PushModalWidget(nullptr, 1), kResultBadParameter);
}

TEST_F(PointerDispatch, APressOnADragWidgetStartsTheDragInstead) {
  CRecordingRoot root;
  Log presses, drags;
  CWidget* handle = Listening(&root, {0, 0, 20, 20}, presses);
  handle->SetDragHandler(Drag, drags.Data());
  CWidget* handled = nullptr;
  // The drag callback takes the place of the left-down callback, so the press shows up in drags as
  // the begin phase and not in presses.
  EXPECT_EQ(root.DispatchLeftDown(&handled, {5, 6}), 0);
  EXPECT_EQ(GetActiveDragWidget(), handle);
  EXPECT_EQ(drags.phases, std::vector<int>({kPhaseBegin}));
  EXPECT_EQ(drags.points, std::vector<tCPoint>({{5, 6}}));
  EXPECT_TRUE(presses.heard.empty());
}

TEST_F(PointerDispatch, TheWheelCarriesBothValuesToTheWidgetUnderThePoint) {
  CRecordingRoot root;
  Log log;
  root.EnableEvents(kEventWheel, 0);
  CWidget* back = AddShown(&root, {0, 0, 100, 100});
  CWidget* front = AddShown(&root, {50, 0, 100, 100});
  back->SetWheelHandler(Wheel, log.Data());
  front->SetWheelHandler(Wheel, log.Data());
  log.consumer = front;
  CWidget* handled = nullptr;
  EXPECT_EQ(root.DispatchWheel(&handled, 1, -120, {60, 10}), 0);
  EXPECT_EQ(log.heard, Widgets({front}));
  EXPECT_EQ(log.phases, std::vector<int>({1000 - 120}));
  EXPECT_EQ(log.points, std::vector<tCPoint>({{10, 10}}));
  handled = nullptr;
  // Only back covers x = 20, front beginning at 50. The log was not cleared, so front is still its
  // first entry.
  EXPECT_EQ(root.DispatchWheel(&handled, 0, 120, {20, 10}), 0);
  EXPECT_EQ(log.heard, Widgets({front, back}));
}

TEST_F(PointerDispatch, FindingTheWidgetUnderAPointIgnoresEventBits) {
  CRecordingRoot root;
  CWidget* container = AddShown(&root, {100, 100, 300, 300});
  container->SetHitTestable(0);
  CWidget* child = AddShown(container, {0, 0, 50, 50});
  CWidget* hidden = AddShown(container, {0, 0, 50, 50});
  // Lies in front of child with the same frame, so finding child proves that a hidden widget is
  // passed over.
  hidden->SetVisible(0, 0);

  CWidget* found = nullptr;
  EXPECT_EQ(root.FindWidgetAt(&found, {110, 110}), 0);
  EXPECT_EQ(found, child);
  found = nullptr;
  root.FindWidgetAt(&found, {250, 250});
  EXPECT_EQ(found, nullptr);  // neither the container nor the plain root is hit
  // HitWidgetAt takes the widget's own coordinates, so -1 is just left of the container, while 10,
  // 10 is in the child.
  EXPECT_EQ(container->HitWidgetAt({10, 10}), child);
  EXPECT_EQ(container->HitWidgetAt({-1, 10}), nullptr);
  root.SetHitTestable(1);
  EXPECT_EQ(root.HitWidgetAt({250, 250}), &root);
}
