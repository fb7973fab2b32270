#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/App.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/PointerCapture.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

constexpr WidgetEventMask kAll = 0x3FF;

// Which widget heard what, in order: "k" keys, "t" ticks, "m" moves, "d"
// presses, "u" releases, "n" notifications, with the point.
struct Heard {
  std::vector<std::string> events;
  intptr_t Data() { return reinterpret_cast<intptr_t>(this); }
  void Add(const CWidget* widget, const char* what, tCPoint point = {}) {
    events.push_back(widget->GetName().ToNarrow() + " " + what + " " + std::to_string(point.x) +
                     "," + std::to_string(point.y));
  }
};

Heard& Of(intptr_t data) { return *reinterpret_cast<Heard*>(data); }

// A shown, named widget that logs every event it hears; takes presses
// when consume is set.
CWidget* Logging(CWidget* parent, const tChar* name, const tCRect& frame, Heard& heard,
                 bool consume = false) {
  CWidget* widget = AddShown(parent, frame, kAll);
  widget->SetFocusable(0);
  widget->SetName(name);
  widget->SetKeyDownHandler(
      [](intptr_t data, CWidget* w, CWidget**, int) {
        Of(data).Add(w, "k");
        return 0;
      },
      heard.Data());
  widget->SetTickHandler(
      [](intptr_t data, CWidget* w) {
        Of(data).Add(w, "t");
        return 0;
      },
      heard.Data());
  widget->SetMouseMoveHandler(
      [](intptr_t data, CWidget* w, CWidget**, tCPoint p) {
        Of(data).Add(w, "m", p);
        return 0;
      },
      heard.Data());
  const auto press = consume ? +[](intptr_t data, CWidget* w, CWidget** handled, tCPoint p) {
    Of(data).Add(w, "d", p);
    *handled = w;
    return 0;
  }
                             : +[](intptr_t data, CWidget* w, CWidget**, tCPoint p) {
                                 Of(data).Add(w, "d", p);
                                 return 0;
                               };
  widget->SetLeftDownHandler(press, heard.Data());
  widget->SetMessageHandler(
      [](intptr_t data, CWidget* w, uint32_t code, tCCmdTarget*, int64_t value) {
        const tCPoint* point = PointerOf<tCPoint>(value);
        Of(data).Add(w, code == 0xF0000005u ? "n5" : "n", point ? *point : tCPoint());
        return 0;
      },
      heard.Data());
  return widget;
}

class BackdropRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    backdrop.SetSize(300, 200, 0);
    backdrop.SetName(u"backdrop");
    tree = Logging(&backdrop, u"tree", {0, 0, 300, 200}, heard);
    popupParent = AddShown(&backdrop, {100, 50, 300, 200});
    popup = Logging(popupParent, u"popup", {10, 10, 110, 60}, heard);
    item = Logging(popup, u"item", {0, 0, 50, 20}, heard, true);
  }
  void TearDown() override {
    while (GetTopModalWidget()) PopModalWidget();
    SetActiveDragWidget(nullptr);
  }

  int Press(tCPoint point) {
    CWidget* handled = nullptr;
    return backdrop.DispatchLeftDown(&handled, point);
  }

  CBackdrop backdrop;
  Heard heard;
  CWidget* tree = nullptr;
  CWidget* popupParent = nullptr;
  CWidget* popup = nullptr;
  CWidget* item = nullptr;
};

TEST_F(BackdropRouting, APushedWidgetTakesKeysPointerAndTicksUntilTicksAreShared) {
  const auto send = [&] {
    heard.events.clear();
    CWidget* handled = nullptr;
    backdrop.DispatchKeyDown(&handled, 'a');
    handled = nullptr;
    backdrop.DispatchMouseMove(&handled, {150, 100});
    backdrop.Tick();
    return heard.events;
  };
  using Events = std::vector<std::string>;
  // Nothing pushed: everything reaches the backdrop's own tree, where the
  // popup's parent takes none of it.
  EXPECT_EQ(send(), (Events{"tree m 150,100", "tree t 0,0"}));

  ASSERT_EQ(backdrop.PushModal(popup), 0);
  EXPECT_EQ(GetTopModalBackdrop(), &backdrop);
  // The window layer sees the same stack.
  EXPECT_EQ(GetTopBackdrop(), static_cast<CWindowBackdrop*>(&backdrop));
  EXPECT_EQ(send(), (Events{"popup k 0,0", "popup m 40,40", "item t 0,0", "popup t 0,0"}));
  // Notifications that nobody else took go there too.
  heard.events.clear();
  backdrop.HandleMessage(0x1234u, nullptr, 0);
  EXPECT_EQ(heard.events, (Events{"popup n 0,0", "item n 0,0"}));

  backdrop.PopModal();
  ASSERT_EQ(backdrop.PushModalSharedTicks(popup), 0);
  EXPECT_EQ(send(), (Events{"popup k 0,0", "popup m 40,40", "tree t 0,0"}));
  backdrop.PopModal();
  EXPECT_EQ(GetTopModalBackdrop(), nullptr);
  EXPECT_EQ(GetTopBackdrop(), nullptr);
  EXPECT_EQ(backdrop.PopModal(), 0);  // an empty stack
}

TEST_F(BackdropRouting, APressOutsideThePushedWidgetTellsItWhere) {
  backdrop.PushModal(popup);
  ASSERT_EQ(Press({20, 30}), 0);
  // The point in the popup's parent's coordinates; the popup passes the
  // message on to its children, as every notification.
  EXPECT_EQ(heard.events, (std::vector<std::string>{"popup n5 -80,-20", "item n5 -80,-20"}));

  // A press that a child of the popup takes tells nothing.
  heard.events.clear();
  ASSERT_EQ(Press({115, 65}), 0);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"item d 5,5"}));
}

TEST_F(BackdropRouting, APressDuringADragEndsTheDragFirst) {
  std::vector<int> phases;
  tree->SetDragHandler(
      [](intptr_t data, CWidget* widget, CWidget** handled, tCPoint, int phase) {
        reinterpret_cast<std::vector<int>*>(data)->push_back(phase);
        *handled = widget;
        return 0;
      },
      reinterpret_cast<intptr_t>(&phases));
  popup->SetVisible(0, 0);
  ASSERT_EQ(Press({5, 5}), 0);
  EXPECT_EQ(GetActiveDragWidget(), tree);
  CWidget* handled = nullptr;
  backdrop.DispatchMouseMove(&handled, {8, 8});
  ASSERT_EQ(Press({9, 9}), 0);
  // Begin, move, then the release that the second press brought before it
  // began a drag of its own: the release was taken, the press went on.
  EXPECT_EQ(phases, (std::vector<int>{kPhaseBegin, kPhaseContinue, kPhaseEnd, kPhaseBegin}));
  handled = nullptr;
  backdrop.DispatchLeftUp(&handled, {9, 9});
  EXPECT_EQ(GetActiveDragWidget(), nullptr);
}

TEST_F(BackdropRouting, HitTestingReadsTheImagesAlphaUnlessTheThresholdIsZero) {
  // Only a layered window's background keeps the colour's alpha.
  backdrop.SetLayered(1);
  backdrop.SetBackground(0);
  ASSERT_EQ(backdrop.RenderRect({0, 0, 300, 200}), 0);
  const struct {
    int threshold;
    tCPoint point;
    int hit;
  } transparent[] = {{0, {5, 5}, 1}, {0, {-5, 5}, 1}, {1, {5, 5}, 0}};
  for (const auto& c : transparent) {
    backdrop.SetHitTestable(c.threshold);
    EXPECT_EQ(backdrop.HitTest(c.point), c.hit) << c.threshold;
  }
  backdrop.SetLayered(0);
  ASSERT_EQ(backdrop.RenderRect({0, 0, 300, 200}), 0);
  EXPECT_EQ(backdrop.GetPixel({5, 5}), 0xFF000000u);
  EXPECT_EQ(backdrop.HitTest({5, 5}), 1);
  EXPECT_EQ(backdrop.HitTest({300, 5}), 0);
  EXPECT_EQ(backdrop.GetPixel({300, 5}), 0u);
}

// Notifications that reach the application's listeners.
class NotificationLog : public tCCmdTarget {
 public:
  int OnNotify(uint32_t code, tCCmdTarget* sender, int64_t) override {
    heard.push_back({code, sender});
    return 0;
  }
  std::vector<std::pair<uint32_t, tCCmdTarget*>> heard;
};

class BackdropInTheApplication : public BackdropRouting {
 protected:
  void SetUp() override {
    BackdropRouting::SetUp();
    app.AddListener(&listener);
  }
  void TearDown() override {
    app.RemoveListener(&listener);
    BackdropRouting::TearDown();
  }
  platform::headless::HeadlessPlatform headless;
  CApp app;
  NotificationLog listener;
};

TEST_F(BackdropInTheApplication, FocusChangesAreAnnouncedThroughTheApplication) {
  using Heard = std::vector<std::pair<uint32_t, tCCmdTarget*>>;
  tree->TakeFocus(1);
  EXPECT_EQ(backdrop.GetFocusedWidget(), tree);
  EXPECT_EQ(listener.heard, (Heard{{0xF0000001u, nullptr}, {0xF0000000u, tree}}));
  listener.heard.clear();
  item->TakeFocus(0);
  EXPECT_EQ(listener.heard, (Heard{{0xF0000001u, tree}}));
  EXPECT_TRUE(item->HasFocus());
  // Taking it again changes nothing.
  listener.heard.clear();
  item->TakeFocus(1);
  EXPECT_TRUE(listener.heard.empty());
}

TEST_F(BackdropInTheApplication, HoverFindsTheWidgetUnderThePointerThroughTheModalStack) {
  headless.GetBackend().SetPointerPosition(120, 65);
  backdrop.UpdateHover();
  EXPECT_EQ(backdrop.GetHoverWidget(), nullptr);  // not tracking
  backdrop.SetHoverTracking(1);
  backdrop.UpdateHover();
  EXPECT_EQ(backdrop.GetHoverWidget(), item);
  backdrop.PushModal(tree);
  backdrop.UpdateHover();
  EXPECT_EQ(backdrop.GetHoverWidget(), tree);
  // Without a main window nothing counts as active.
  EXPECT_EQ(backdrop.GetActiveHoverWidget(), nullptr);
}

TEST_F(BackdropInTheApplication, AWidgetThatGoesIsForgottenByItsBackdrop) {
  // This backdrop is no main window's: it forgets its widgets all the same.
  CWidget* field = Logging(&backdrop, u"field", {0, 0, 10, 10}, heard);
  field->TakeFocus(1);
  ASSERT_EQ(backdrop.GetFocusedWidget(), field);
  headless.GetBackend().SetPointerPosition(5, 5);
  backdrop.SetHoverTracking(1);
  backdrop.UpdateHover();
  ASSERT_EQ(backdrop.GetHoverWidget(), field);
  backdrop.ClickGuardList().Add(tree);
  backdrop.ClickGuardList().Add(field);
  delete field;
  EXPECT_EQ(backdrop.GetFocusedWidget(), nullptr);
  EXPECT_EQ(backdrop.GetHoverWidget(), nullptr);
  // Its activation-click guard goes with it; the others stay.
  ASSERT_EQ(backdrop.ClickGuardList().GetCount(), 1);
  EXPECT_EQ(backdrop.ClickGuardList()[0], tree);
  // The next focus change names no widget that went.
  listener.heard.clear();
  tree->TakeFocus(1);
  using Heard = std::vector<std::pair<uint32_t, tCCmdTarget*>>;
  EXPECT_EQ(listener.heard, (Heard{{0xF0000001u, nullptr}, {0xF0000000u, tree}}));
}

TEST_F(BackdropInTheApplication, CursorsAreSelectedByIndexIdAndName) {
  EXPECT_EQ(backdrop.SelectCursorAt(0), kResultBadParameter);
  CWidget* arrow = new CWidget();
  arrow->SetName(u"arrow");
  arrow->SetSize(8, 8, 0);
  CWidget* hand = new CWidget();
  hand->SetId(7);
  ASSERT_EQ(backdrop.AddCursor(arrow, {1, 1}), 0);
  ASSERT_EQ(backdrop.AddCursor(hand, {2, 2}), 0);

  const struct {
    int index;
    int result;
    CWidget* selected;
  } byIndex[] = {{1, 0, hand}, {2, kResultBadParameter, hand}, {-3, 0, arrow}};
  for (const auto& c : byIndex) {
    EXPECT_EQ(backdrop.SelectCursorAt(c.index), c.result) << c.index;
    EXPECT_EQ(backdrop.GetCursorWidget(), c.selected) << c.index;
  }
  EXPECT_EQ(backdrop.SelectCursorById(7), 0);
  EXPECT_EQ(backdrop.GetCursorWidget(), hand);
  EXPECT_EQ(backdrop.SelectCursorById(8), kResultBadParameter);
  EXPECT_EQ(backdrop.SelectCursorByName(u"arrow"), 0);
  EXPECT_EQ(backdrop.GetCursorWidget(), arrow);
  EXPECT_EQ(backdrop.SelectCursorByName(u"none"), kResultBadParameter);
  EXPECT_EQ(arrow->GetParent(), &backdrop);
  EXPECT_EQ(backdrop.GetChildCount(), 2);  // the cursor is no child

  // Back to the system cursor: the listed one lives on.
  EXPECT_EQ(backdrop.SetCursorWidget(nullptr, {}), 0);
  EXPECT_EQ(backdrop.GetCursorWidget(), nullptr);
  EXPECT_EQ(backdrop.GetCursorAt(0), arrow);
  EXPECT_EQ(backdrop.IsCursorShown(), app.IsSystemCursorVisible());

  // A cursor of its own, set twice: the one in force is kept, not deleted
  // to be taken up again; the backdrop deletes it when it goes.
  CWidget* own = new CWidget();
  own->SetSize(4, 4, 0);
  ASSERT_EQ(backdrop.SetCursorWidget(own, {0, 0}), 0);
  own->SetVisible(0, 0);
  ASSERT_EQ(backdrop.SetCursorWidget(own, {1, 1}), 0);
  EXPECT_EQ(backdrop.GetCursorWidget(), own);
  EXPECT_TRUE(own->IsVisible());
  EXPECT_EQ(own->GetParent(), &backdrop);
}

}  // namespace
