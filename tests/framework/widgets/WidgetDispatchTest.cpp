/*
 * Checks in which order events travel through a widget tree and what stops them. Callbacks write
 * the widgets they were called for into a Log, which can also make one widget consume the event or
 * fail, and the tests compare that list with the expected path. Keys follow the focus path from
 * the inside out, timers and ticks reach children before their parent, and notifications reach the
 * parent first. The last tests cover the event mask, which decides whether a widget and its
 * subtree take part at all.
 */
#include <gtest/gtest.h>

#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

using Widgets = std::vector<CWidget*>;

// What the callbacks saw; one widget may consume, one may fail.
struct Log {
  // The widgets in the order they were called, including one that consumes or fails.
  Widgets heard;
  std::vector<int> values;
  CWidget* consumer = nullptr;
  CWidget* failing = nullptr;
  int failure = 0;

  // A callback carries one integer of user data, so the log travels as its address. It has to stay
  // in place while widgets may still call back.
  intptr_t Data() { return reinterpret_cast<intptr_t>(this); }
  // The call is recorded before the outcome is decided. Ticks and messages have no handled pointer
  // and pass null, so there a widget can end the walk with its result alone.
  int Answer(CWidget* widget, CWidget** handled) {
    heard.push_back(widget);
    if (handled && widget == consumer) *handled = widget;
    return widget == failing ? failure : 0;
  }
};

Log& LogOf(intptr_t data) { return *reinterpret_cast<Log*>(data); }

// Key and timer callbacks have the same signature, so one function serves both; the value is the
// key or the timer number.
int KeyOrTimer(intptr_t data, CWidget* widget, CWidget** handled, int value) {
  LogOf(data).values.push_back(value);
  return LogOf(data).Answer(widget, handled);
}
int Tick(intptr_t data, CWidget* widget) { return LogOf(data).Answer(widget, nullptr); }
int Message(intptr_t data, CWidget* widget, uint32_t code, tCCmdTarget*, int64_t value) {
  // The sum lets a single number show that both code and value arrived.
  LogOf(data).values.push_back(static_cast<int>(code + value));
  return LogOf(data).Answer(widget, nullptr);
}

// The widget's own handlers, for widgets without callbacks.
class Handling : public CWidget {
 public:
  int OnKeyDown(CWidget** handled, int value) override {
    keys.push_back(value);
    *handled = this;
    return 0;
  }
  int OnNotify(uint32_t code, tCCmdTarget*, int64_t) override {
    // One code is answered, so a test can choose whether this widget ends a notification or lets
    // it pass.
    return code == 0xF0000003u ? kResultHandled : 0;
  }
  std::vector<int> keys;
};

// root (a backdrop) > pane > field, sibling; every widget logs key presses.
struct FocusTree {
  // The sibling shares the pane but lies off the path to the field, so a key that strayed from the
  // focus path would show up in the log.
  FocusTree() {
    pane = AddShown(&root, {0, 0, 200, 200});
    sibling = AddShown(pane, {0, 50, 50, 70});
    field = AddShown(pane, {0, 0, 50, 20});
    for (CWidget* widget : {static_cast<CWidget*>(&root), pane, sibling, field})
      widget->SetKeyDownHandler(KeyOrTimer, log.Data());
  }
  CRecordingRoot root{400, 300, kWidgetTypeBackdrop};
  CWidget* pane;
  CWidget* sibling;
  CWidget* field;
  Log log;
};

}  // namespace

TEST(WidgetKeys, GoOnlyAlongTheFocusPathInnermostFirst) {
  FocusTree tree;
  tree.field->TakeFocus(0);
  CWidget* handled = nullptr;
  EXPECT_EQ(tree.root.DispatchKeyDown(&handled, 'a'), 0);
  // The sibling has the same callback and hears nothing.
  EXPECT_EQ(tree.log.heard, Widgets({tree.field, tree.pane, &tree.root}));
  EXPECT_EQ(tree.log.values, std::vector<int>({'a', 'a', 'a'}));

  // The widget that holds the focus itself hears it before none of its children.
  tree.log.heard.clear();
  tree.pane->TakeFocus(0);
  EXPECT_EQ(tree.root.DispatchKeyDown(&handled, 'b'), 0);
  EXPECT_EQ(tree.log.heard, Widgets({tree.pane, &tree.root}));

  // Consumed: the walk ends; a failure is passed up unchanged.
  tree.log.heard.clear();
  tree.field->TakeFocus(0);
  tree.log.consumer = tree.field;
  // A consumed key still returns 0; the handled pointer tells who took it, and pane and root are
  // not called.
  EXPECT_EQ(tree.root.DispatchKeyDown(&handled, 'c'), 0);
  EXPECT_EQ(handled, tree.field);
  EXPECT_EQ(tree.log.heard, Widgets({tree.field}));
  tree.log.heard.clear();
  tree.log.consumer = nullptr;
  tree.log.failing = tree.pane;
  tree.log.failure = kResultReadWriteFailed;
  // The press before left the field in here, so it is cleared to start this one as not handled.
  handled = nullptr;
  EXPECT_EQ(tree.root.DispatchKeyDown(&handled, 'd'), kResultReadWriteFailed);
  // The root is missing: the pane's failure ended the walk.
  EXPECT_EQ(tree.log.heard, Widgets({tree.field, tree.pane}));
}

TEST(WidgetKeys, HiddenInactiveOrUnwillingWidgetsHideTheirSubtree) {
  struct Case {
    const char* what;
    void (*change)(CWidget* pane);
  };
  const Case cases[] = {
      {"hidden", [](CWidget* pane) { pane->SetVisible(0, 0); }},
      {"inactive", [](CWidget* pane) { pane->SetActive(0); }},
      {"without the bit", [](CWidget* pane) { pane->DisableEvents(kEventKey); }},
  };
  for (const Case& c : cases) {
    FocusTree tree;
    tree.field->TakeFocus(0);
    // The focus is given first, so the change falls on a pane that already lies on the focus path.
    // The field below it is unchanged but hears nothing either, while the root still does.
    c.change(tree.pane);
    CWidget* handled = nullptr;
    tree.root.DispatchKeyDown(&handled, 'x');
    EXPECT_EQ(tree.log.heard, Widgets({&tree.root})) << c.what;
  }
}

TEST(WidgetKeys, UpGoesToItsOwnCallbackAndHandlersServeWithoutOne) {
  FocusTree tree;
  // No setter is called on this widget that would turn the key bit on, so it is given here.
  Handling* own = AddShown<Handling>(tree.pane, {100, 100, 150, 150}, kEventKey);
  Log upLog;
  tree.field->SetKeyUpHandler(KeyOrTimer, upLog.Data());
  tree.field->TakeFocus(0);
  CWidget* handled = nullptr;
  // Of the widgets on the path just the field has a key-up callback. The key-down callbacks, which
  // write to the tree's own log, stay silent.
  tree.root.DispatchKeyUp(&handled, 'u');
  EXPECT_EQ(upLog.heard, Widgets({tree.field}));
  EXPECT_TRUE(tree.log.heard.empty());

  own->TakeFocus(0);
  tree.root.DispatchKeyDown(&handled, 'h');
  EXPECT_EQ(own->keys, std::vector<int>({'h'}));
  EXPECT_EQ(handled, own);
  // The handler set the handled pointer to its own widget, which ended the walk before pane and
  // root.
  EXPECT_TRUE(tree.log.heard.empty());
}

TEST(WidgetBroadcasts, TimersGoFrontToBackTicksBackToFront) {
  CRecordingRoot root;
  CWidget* back = AddShown(&root, {0, 0, 10, 10});
  CWidget* front = AddShown(&root, {0, 0, 10, 10});
  CWidget* inner = AddShown(front, {0, 0, 5, 5});
  Log timers, ticks;
  for (CWidget* widget : {static_cast<CWidget*>(&root), back, front, inner}) {
    widget->SetTimerHandler(KeyOrTimer, timers.Data());
    widget->SetTickHandler(Tick, ticks.Data());
  }

  CWidget* handled = nullptr;
  EXPECT_EQ(root.DispatchTimer(&handled, 3), 0);
  // Children come before their parent and the one in front comes first, so inner is heard before
  // front and the root last.
  EXPECT_EQ(timers.heard, Widgets({inner, front, back, &root}));
  EXPECT_EQ(root.DispatchTick(), 0);
  // Siblings are taken the other way round, back before front, but a child still comes before its
  // parent.
  EXPECT_EQ(ticks.heard, Widgets({back, inner, front, &root}));

  timers.heard.clear();
  timers.consumer = front;
  EXPECT_EQ(root.DispatchTimer(&handled, 4), 0);
  // The child had its turn before front consumed the timer; back and the root get none.
  EXPECT_EQ(timers.heard, Widgets({inner, front}));

  ticks.heard.clear();
  ticks.failing = back;
  ticks.failure = kResultBusy;
  EXPECT_EQ(root.DispatchTick(), kResultBusy);
  // The failing widget is the first to tick, so its result ends the round at once.
  EXPECT_EQ(ticks.heard, Widgets({back}));
}

TEST(WidgetBroadcasts, NotificationsTravelTopDownUntilOneAnswers) {
  CRecordingRoot root;
  CWidget* back = AddShown(&root, {0, 0, 10, 10});
  CWidget* front = AddShown(&root, {0, 0, 10, 10});
  CWidget* inner = AddShown(front, {0, 0, 5, 5});
  // This one has no callback and does not appear in the log; it shows itself through the result
  // alone.
  AddShown<Handling>(back, {0, 0, 5, 5});
  Log log;
  for (CWidget* widget : {static_cast<CWidget*>(&root), back, front, inner})
    widget->SetMessageHandler(Message, log.Data());

  EXPECT_EQ(root.HandleMessage(0xF0000001u, nullptr, 1), 0);
  // The parent is asked before its children, and front with its subtree before back.
  EXPECT_EQ(log.heard, Widgets({&root, front, inner, back}));
  // The code 0xF0000001 plus the value 1.
  EXPECT_EQ(log.values[0], static_cast<int>(0xF0000002u));

  // The handler of a widget without a callback answers in its turn.
  log.heard.clear();
  EXPECT_EQ(root.HandleMessage(0xF0000003u, nullptr, 0), kResultHandled);
  // The child of back is asked last, so everyone else has been heard by the time it answers.
  EXPECT_EQ(log.heard, Widgets({&root, front, inner, back}));

  log.heard.clear();
  log.failing = inner;
  log.failure = kResultHandled;
  EXPECT_EQ(root.HandleMessage(0xF0000001u, nullptr, 0), kResultHandled);
  // A result other than 0 ends the walk, so back and its child are not asked.
  EXPECT_EQ(log.heard, Widgets({&root, front, inner}));
}

TEST(WidgetEventMask, EnablingUpwardReachesTheRoot) {
  CRecordingRoot root;
  CWidget* middle = AddShown(&root, {0, 0, 100, 100});
  CWidget* leaf = AddShown(middle, {0, 0, 10, 10});
  // With 0 the bit is set on the leaf alone and the leaf is returned; with 1 it is set on every
  // ancestor too, and the topmost one is returned.
  EXPECT_EQ(leaf->EnableEvents(kEventWheel, 0), leaf);
  EXPECT_FALSE(middle->GetEventMask() & kEventWheel);
  EXPECT_EQ(leaf->EnableEvents(kEventTimer | kEventTick, 1), &root);
  for (CWidget* widget : {static_cast<CWidget*>(&root), middle, leaf})
    EXPECT_EQ(widget->GetEventMask() & (kEventTimer | kEventTick), kEventTimer | kEventTick);
  // Returns the bits that are left: the wheel from the first call, the tick from the second and
  // the notification bit the widget began with.
  EXPECT_EQ(leaf->DisableEvents(kEventTimer), kEventNotification | kEventWheel | kEventTick);
}

TEST(WidgetEventMask, SettersEnableTheirBitsAndKeepTheirFunctions) {
  CWidget widget;
  Log log;
  EXPECT_EQ(widget.SetTimerHandler(KeyOrTimer, log.Data()), &widget);
  EXPECT_EQ(widget.GetEventMask(), kEventNotification | kEventTimer);
  // Setting a draw handler stores the function but adds no bit to the mask.
  widget.SetDrawHandler([](intptr_t, CWidget*, const tCRect&, CImage*, int) { return 0; }, 0);
  EXPECT_EQ(widget.GetEventMask(), kEventNotification | kEventTimer);
  widget.SetDragHandler([](intptr_t, CWidget*, CWidget**, tCPoint, int) { return 0; }, 0);
  // A drag handler turns on several bits in one call and keeps those already set.
  EXPECT_EQ(widget.GetEventMask(), kEventNotification | kEventTimer | 0x178u);
  EXPECT_EQ(widget.GetHandler(kCallbackTimer),
            reinterpret_cast<WidgetCallback::Function>(&KeyOrTimer));
  EXPECT_NE(widget.GetHandler(kCallbackDraw), nullptr);
  EXPECT_EQ(widget.GetHandler(kCallbackKeyDown), nullptr);
  // An index below 0 or at the count is out of range and gives null, as an empty slot does.
  EXPECT_EQ(widget.GetHandler(-1), nullptr);
  EXPECT_EQ(widget.GetHandler(kCallbackCount), nullptr);
}

TEST(WidgetEventMask, SubtreeSettersStopAtAWidgetWithoutTheBit) {
  CRecordingRoot root;
  CWidget* willing = AddShown(&root, {0, 0, 10, 10}, kEventTimer);
  CWidget* unwilling = AddShown(&root, {0, 0, 10, 10});
  // This widget has the bit, but its parent does not, so the walk down does not get to it.
  CWidget* below = AddShown(unwilling, {0, 0, 5, 5}, kEventTimer);
  Log log;

  root.SetTimerHandlerDeep(KeyOrTimer, log.Data(), 0);
  EXPECT_EQ(root.GetHandler(kCallbackTimer), nullptr);  // the root lacks the bit itself

  root.EnableEvents(kEventTimer, 0);
  // With 1 as the last argument the root is left out, although it now has the bit, and the walk
  // starts with its children.
  root.SetTimerHandlerDeep(KeyOrTimer, log.Data(), 1);
  EXPECT_EQ(root.GetHandler(kCallbackTimer), nullptr);
  EXPECT_NE(willing->GetHandler(kCallbackTimer), nullptr);
  EXPECT_EQ(unwilling->GetHandler(kCallbackTimer), nullptr);
  EXPECT_EQ(below->GetHandler(kCallbackTimer), nullptr);
  // Unlike the plain setter, the subtree setter does not turn the bit on for a widget that lacks
  // it.
  EXPECT_FALSE(unwilling->GetEventMask() & kEventTimer);
}
