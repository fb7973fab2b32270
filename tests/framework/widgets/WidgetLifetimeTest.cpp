/*
 * Deletes or detaches widgets, or closes the main window, at awkward moments and checks what
 * dispatches and shared state still point to. Handlers receive a log or the victim's address as
 * their data, and the logs show who was reached and in what order. After several of the deletions
 * SendEverything runs all kinds of event through the tree again, so that a leftover pointer would
 * be used. The shared state in question is the modal stack, the drag widget, the gesture claim,
 * the focus path and the backdrop's focused widget.
 */
#include <gtest/gtest.h>

#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/PointerCapture.h"
#include "framework/widgets/Widget.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/widgets/WidgetTesting.h"

// A widget that goes away during a dispatch must leave nothing that the
// rest of the dispatch, or any later event, could touch. Run under the
// address sanitizer, a stale pointer anywhere fails these tests.

namespace {

using Widgets = std::vector<CWidget*>;

struct Log {
  Widgets heard;
  intptr_t Data() { return reinterpret_cast<intptr_t>(this); }
};

// Leaves the handled pointer alone, so hearing an event does not take it and the dispatch may go
// on to other widgets.
int Hear(intptr_t data, CWidget* widget, CWidget**, tCPoint) {
  reinterpret_cast<Log*>(data)->heard.push_back(widget);
  return 0;
}
int HearKey(intptr_t data, CWidget* widget, CWidget**, int) {
  reinterpret_cast<Log*>(data)->heard.push_back(widget);
  return 0;
}
int HearTick(intptr_t data, CWidget* widget) {
  reinterpret_cast<Log*>(data)->heard.push_back(widget);
  return 0;
}

// Deletes the widget its data names, through its parent when it has one.
void Remove(CWidget* victim) {
  if (CWidget* parent = victim->GetParent())
    parent->DeleteChild(victim, 0);
  else
    delete victim;
}
// The victim may be the very widget being pressed or one of its ancestors, so nothing of the
// widget is touched after the removal.
int RemoveOnPress(intptr_t data, CWidget*, CWidget**, tCPoint) {
  Remove(reinterpret_cast<CWidget*>(data));
  return 0;
}

// Every kind of event once, at a point; none may fail.
void SendEverything(CWidget& root, tCPoint point) {
  // The pointer is cleared before each new event, so that a widget which took the last one does
  // not count as having taken the next. The two gesture phases share it, as parts of one gesture.
  CWidget* handled = nullptr;
  EXPECT_EQ(root.DispatchMouseMove(&handled, point), 0);
  handled = nullptr;
  EXPECT_EQ(root.DispatchLeftDown(&handled, point), 0);
  handled = nullptr;
  EXPECT_EQ(root.DispatchLeftUp(&handled, point), 0);
  handled = nullptr;
  EXPECT_EQ(root.DispatchKeyDown(&handled, 'k'), 0);
  handled = nullptr;
  EXPECT_EQ(root.DispatchTimer(&handled, 1), 0);
  EXPECT_EQ(root.DispatchTick(), 0);
  EXPECT_EQ(root.HandleMessage(0xF0000001u, nullptr, 0), 0);
  handled = nullptr;
  EXPECT_EQ(root.DispatchGesture(&handled, point, SGestureRecord(), kPhaseBegin), 0);
  EXPECT_EQ(root.DispatchGesture(&handled, point, SGestureRecord(), kPhaseContinue), 0);
}

// Given to the widgets of these tests, so that no event is held back for want of a bit.
constexpr WidgetEventMask kAll =
    kEventKey | kEventTimer | kEventTick | kEventMouseMove | kEventLeftButton | kEventGesture;

class WidgetLifetime : public ::testing::Test {
 protected:
  // These three are global and outlast a test's widgets, so each test must leave them empty for
  // the next one.
  void TearDown() override {
    while (GetTopModalWidget()) PopModalWidget();
    SetActiveDragWidget(nullptr);
    SetGestureClaim(nullptr);
  }
};

}  // namespace

// Six runs: each victim with a button that can take the focus and with one that cannot. The point
// (280, 110) is (180, 10) inside the bar, where the button lies over another widget; neither that
// one nor the one behind the pane may hear the press.
TEST_F(WidgetLifetime, APressThatDeletesItsOwnWidgetsEndsTheWalk) {
  // root > behind, pane; pane > bar; bar > under, button: the button's
  // press deletes one of its own line, and the press ends there.
  enum Victim { kPane, kBar, kButton };
  for (const Victim victim : {kPane, kBar, kButton}) {
    for (const int focusable : {0, 1}) {
      CRecordingRoot root(400, 300, kWidgetTypeBackdrop);
      root.EnableEvents(kAll, 0);
      Log log;
      CWidget* behind = AddShown(&root, {0, 0, 400, 300}, kAll);
      behind->SetLeftDownHandler(Hear, log.Data());
      CWidget* pane = AddShown(&root, {100, 100, 300, 200}, kAll);
      CWidget* bar = AddShown(pane, {0, 0, 200, 30}, kAll);
      CWidget* under = AddShown(bar, {0, 0, 200, 30}, kAll);
      under->SetLeftDownHandler(Hear, log.Data());
      CWidget* button = AddShown(bar, {170, 5, 195, 25}, kAll);
      button->SetFocusable(focusable);
      CWidget* doomed = victim == kPane ? pane : victim == kBar ? bar : button;
      // The nearest ancestor still alive after the deletion; the dispatch must name it as the
      // handler instead of a deleted widget.
      CWidget* survivor = victim == kPane ? &root : victim == kBar ? pane : bar;
      button->SetLeftDownHandler(RemoveOnPress, reinterpret_cast<intptr_t>(doomed));
      button->TakeFocus(0);

      CWidget* handled = nullptr;
      EXPECT_EQ(root.DispatchLeftDown(&handled, {280, 110}), 0);
      EXPECT_EQ(handled, survivor) << victim << focusable;
      EXPECT_TRUE(log.heard.empty()) << victim << focusable;
      SendEverything(root, {280, 110});
      // A second point, inside the pane but below the bar. When the pane is gone, it falls on the
      // widget behind.
      SendEverything(root, {150, 150});
    }
  }
}

TEST_F(WidgetLifetime, ADeletedDragWidgetEndsTheDrag) {
  CRecordingRoot root;
  root.EnableEvents(kAll, 0);
  CWidget* handle = AddShown(&root, {0, 0, 20, 20}, kAll);
  // The handler does nothing, but with it set the press below makes the widget the active drag
  // widget.
  handle->SetDragHandler([](intptr_t, CWidget*, CWidget**, tCPoint, int) { return 0; }, 0);
  CWidget* handled = nullptr;
  root.DispatchLeftDown(&handled, {5, 5});
  ASSERT_EQ(GetActiveDragWidget(), handle);
  root.DeleteChild(handle, 0);
  EXPECT_EQ(GetActiveDragWidget(), nullptr);
  SendEverything(root, {5, 5});
}

TEST_F(WidgetLifetime, ADeletedModalWidgetLeavesTheStack) {
  CRecordingRoot root;
  root.EnableEvents(kAll, 0);
  CWidget* menu = AddShown(&root, {0, 0, 100, 100}, kAll);
  CWidget* submenu = AddShown(&root, {100, 0, 200, 100}, kAll);
  PushModalWidget(menu, 0);
  PushModalWidget(submenu, 1);
  // The menu is now on the stack twice, below and above the submenu, so deleting it has to remove
  // both entries.
  PushModalWidget(menu, 0);

  root.DeleteChild(submenu, 0);
  EXPECT_EQ(GetTopModalWidget(), menu);
  delete menu;  // straight, while its parent still lists it
  EXPECT_EQ(GetTopModalWidget(), nullptr);
  // A widget deleted directly also takes itself out of its parent's list.
  EXPECT_EQ(root.GetChildCount(), 0);
  SendEverything(root, {50, 50});
}

// The focus path is a chain from the root through the pane to the field, so losing the last link
// must clear the ones above it as well.
TEST_F(WidgetLifetime, TheFocusPathForgetsADeletedOrDetachedWidget) {
  CRecordingRoot root(400, 300, kWidgetTypeBackdrop);
  root.EnableEvents(kAll, 0);
  Log log;
  root.SetKeyDownHandler(HearKey, log.Data());
  CWidget* pane = AddShown(&root, {0, 0, 200, 200}, kAll);
  CWidget* field = AddShown(pane, {0, 0, 50, 20}, kAll);
  CWidget* other = AddShown(pane, {0, 50, 50, 70}, kAll);

  field->TakeFocus(0);
  pane->DeleteChild(field, 0);
  EXPECT_EQ(pane->GetFocusChild(), nullptr);
  EXPECT_EQ(root.GetFocusChild(), nullptr);
  CWidget* handled = nullptr;
  root.DispatchKeyDown(&handled, 'a');
  // With the path cleared, the key stops at the root, whose own handler hears it.
  EXPECT_EQ(log.heard, Widgets({&root}));

  other->TakeFocus(0);
  EXPECT_EQ(pane->DetachChild(other, 0), 0);
  EXPECT_EQ(root.GetFocusChild(), nullptr);
  // A detached widget lives on without the focus. It has no parent any more, so the test deletes
  // it.
  EXPECT_FALSE(other->HasFocus());
  delete other;

  // The holder of the focus goes with its pane.
  CWidget* again = AddShown(pane, {0, 0, 50, 20}, kAll);
  again->TakeFocus(0);
  root.DeleteChild(pane, 0);
  // The root held only the pane as its focus child; deleting the pane takes the focused widget
  // with it.
  EXPECT_EQ(root.GetFocusChild(), nullptr);
  SendEverything(root, {10, 10});
}

TEST_F(WidgetLifetime, BroadcastsReachEverySurvivorOnce) {
  CRecordingRoot root;
  root.EnableEvents(kAll, 0);
  Log log;
  CWidget* a = AddShown(&root, {0, 0, 10, 10}, kAll);
  CWidget* b = AddShown(&root, {0, 0, 10, 10}, kAll);
  CWidget* c = AddShown(&root, {0, 0, 10, 10}, kAll);
  for (CWidget* widget : {static_cast<CWidget*>(&root), a, c})
    widget->SetTickHandler(HearTick, log.Data());
  // Ticked back to front: a, then b, which goes and brings a newcomer in
  // front; c still comes, once, and the newcomer after it.
  b->SetTickHandler(
      [](intptr_t data, CWidget* widget) {
        // The parent is fetched first, because the widget may not be used after it has been
        // deleted.
        CWidget* parent = widget->GetParent();
        parent->DeleteChild(widget, 0);
        AddShown(parent, {0, 0, 5, 5}, kAll)->SetTickHandler(HearTick, data);
        return 0;
      },
      log.Data());

  EXPECT_EQ(root.DispatchTick(), 0);
  ASSERT_EQ(root.GetChildCount(), 3);
  // The root comes last, after its children. The newcomer is the front child, at index 0, and the
  // deleted widget does not appear.
  EXPECT_EQ(log.heard, Widgets({a, c, root.GetChildAt(0), &root}));

  // A notification whose handler deletes a widget not yet reached.
  log.heard.clear();
  c->SetMessageHandler(
      [](intptr_t data, CWidget* widget, uint32_t, tCCmdTarget*, int64_t) {
        reinterpret_cast<Log*>(data)->heard.push_back(widget);
        // Messages go from front to back, so the last child, the only other one with a message
        // handler, has not been reached yet. The dispatch must not call it any more, which leaves
        // one entry in the log and two children.
        widget->GetParent()->DeleteChildAt(widget->GetParent()->GetChildCount() - 1, 0);
        return 0;
      },
      log.Data());
  a->SetMessageHandler(
      [](intptr_t data, CWidget* widget, uint32_t, tCCmdTarget*, int64_t) {
        reinterpret_cast<Log*>(data)->heard.push_back(widget);
        return 0;
      },
      log.Data());
  EXPECT_EQ(root.HandleMessage(0xF0000001u, nullptr, 0), 0);
  EXPECT_EQ(log.heard, Widgets({c}));
  EXPECT_EQ(root.GetChildCount(), 2);
}

namespace {

// A main window over a plain backdrop, on the headless platform.
class WidgetsInTheMainWindow : public WidgetLifetime {
 protected:
  void SetUp() override {
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 300, 200, "Test", 1), 0);
  }
  void TearDown() override {
    // A test may have closed the window already. Running the platform until idle lets the work
    // left by the closing finish before the members are destroyed.
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    WidgetLifetime::TearDown();
  }

  // Declared ahead of the application, so the platform is built first and destroyed last.
  platform::headless::HeadlessPlatform headless;
  CApp app;
  CBackdrop* backdrop = nullptr;
};

}  // namespace

// The widget has no parent, so its own deletion has to reach the main window's backdrop. Deleting
// some other widget must leave the focused one as it is.
TEST_F(WidgetsInTheMainWindow, ADeletedWidgetIsNoLongerTheFocusedOne) {
  CWidget* field = new CWidget();
  backdrop->SetFocusedWidget(field);
  delete field;
  EXPECT_EQ(backdrop->GetFocusedWidget(), nullptr);

  CWidget* other = new CWidget();
  CWidget* kept = new CWidget();
  backdrop->SetFocusedWidget(kept);
  delete other;
  EXPECT_EQ(backdrop->GetFocusedWidget(), kept);
  delete kept;
}

// The ticking tree is not part of the main window, so the survivor still exists when the window
// goes. The broadcast has to notice the closing and skip the widgets that remain, the root among
// them.
TEST_F(WidgetsInTheMainWindow, TicksEndWhenTheMainWindowCloses) {
  CRecordingRoot root;
  root.EnableEvents(kAll, 0);
  Log log;
  CWidget* survivor = AddShown(&root, {0, 0, 10, 10}, kAll);
  survivor->SetTickHandler(HearTick, log.Data());
  CWidget* closer = AddShown(&root, {0, 0, 10, 10}, kAll);
  closer->SetTickHandler(
      [](intptr_t, CWidget*) {
        GetMainWindow()->Destroy();
        return 0;
      },
      0);
  // Ticks run back to front: with the survivor in front the closer is first.
  root.BringChildToFront(1, 0);
  EXPECT_EQ(root.DispatchTick(), 0);
  EXPECT_EQ(GetMainWindow(), nullptr);
  EXPECT_TRUE(log.heard.empty());
}
