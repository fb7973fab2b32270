/*
 * Drives panes through creation, showing, hiding and sliding inside the main window, with a small
 * subclass that counts the hooks the base class calls. A pane is created first, which puts a
 * hidden widget in the backdrop; Show and Hide then either act at once or start a transition that
 * runs on ticks of the fake clock. Tests therefore tick a transition out before they look at the
 * hooks or the modal stack. Each pane that got a widget has it deleted from the backdrop before
 * the pane itself goes out of scope.
 */
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/TransitionWidget.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/FloatingPane.h"

namespace {

// The hooks a kind overrides, counted.
class CountingPane : public CTN2Pane {
 public:
  // The ids have to be in place before Create, which looks up the layout and the tab. Both exist
  // in the test's layouts; a tab id of -1 means a pane without a tab.
  CountingPane(int modal, int tab) {
    m_layoutId = 7420;
    m_tabId = tab ? 7421 : -1;
    m_modal = modal;
  }
  void SetPositions(tCPointF first, tCPointF second) {
    m_position0 = first;
    m_position1 = second;
  }
  int built = 0;
  int shown = 0;
  int hidden = 0;

 protected:
  // The comma expression counts the call and returns 0, so the hook reports success to the base
  // class.
  int BuildContent(int, int, int, int) override { return ++built, 0; }
  int OnShown() override { return ++shown, 0; }
  int OnHidden() override { return ++hidden, 0; }
};

}  // namespace

class FloatingPaneTest : public DialogTest {
 protected:
  // Ticks of the main window until the pane's transition has ended.
  void TickOut(CTN2Pane& pane) {
    // The limit of 1000 ms, or 200 ticks, keeps a transition that never ends from hanging the
    // test; the checks after it fail instead. With no transition the loop does nothing.
    for (int t = 0; t < 1000 && pane.GetTransition(); t += 5) {
      headless.GetClock().AdvanceMilliseconds(5);
      backdrop->DispatchTick();
    }
  }
};

TEST_F(FloatingPaneTest, ShowAndHideWithTransitionsOnAndOff) {
  for (const int transitions : {0, 1}) {
    SCOPED_TRACE(transitions ? "transitions on" : "transitions off");
    manager.SetTransitionsOn(transitions);
    CountingPane pane(0, 0);
    ASSERT_EQ(pane.Create(0, nullptr), 0);
    CWidget* widget = pane.GetWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetParent(), backdrop);
    EXPECT_FALSE(widget->IsVisible());
    ASSERT_EQ(pane.Show(1, 1, 0, 0, 0), 0);
    EXPECT_EQ(pane.GetTransition() != nullptr, transitions == 1);
    TickOut(pane);
    EXPECT_TRUE(widget->IsVisible());
    EXPECT_EQ(pane.shown, transitions);  // at once, no OnShown
    // Shown already: nothing is built again.
    ASSERT_EQ(pane.Show(1, 1, 0, 0, 0), 0);
    EXPECT_EQ(pane.built, 1);
    ASSERT_EQ(pane.Hide(1, 1, 0, 0), 0);
    EXPECT_EQ(pane.GetTransition() != nullptr, transitions == 1);
    // Checked before the ticks on purpose: the widget is hidden as soon as Hide returns, even
    // while the transition is still running.
    EXPECT_FALSE(widget->IsVisible());
    TickOut(pane);
    EXPECT_EQ(pane.hidden, 1);
    // Hidden already: straight to OnHidden.
    ASSERT_EQ(pane.Hide(1, 1, 0, 0), 0);
    // A second Hide calls OnHidden again, so an override must bear being called for a pane that is
    // already hidden.
    EXPECT_EQ(pane.hidden, 2);
    backdrop->DeleteChild(widget, 0);
    EXPECT_EQ(pane.GetWidget(), nullptr) << "the pane hears its widget go";
  }
}

TEST_F(FloatingPaneTest, CreateRefusesMissingLayoutAndTab) {
  struct Probe : CTN2Pane {
    explicit Probe(int layout, int tab) {
      m_layoutId = layout;
      m_tabId = tab;
    }
  };
  // Three ways to fail with one result: no layout id, an id that no layout has, and a real layout
  // that lacks the tab.
  Probe none(-1, -1);
  EXPECT_EQ(none.Create(0, nullptr), kResultResourceNotFound);
  Probe unknown(999999, -1);
  EXPECT_EQ(unknown.Create(0, nullptr), kResultResourceNotFound);
  Probe missingTab(7420, 4242);
  EXPECT_EQ(missingTab.Create(0, nullptr), kResultResourceNotFound);
  // Without a widget, Show and Hide answer kResultHandled and do not crash, so callers needn't
  // check first that Create worked.
  EXPECT_EQ(none.Show(0, 0, 0, 0, 0), kResultHandled);
  EXPECT_EQ(none.Hide(0, 0, 0, 0), kResultHandled);
}

TEST_F(FloatingPaneTest, ModalHoldIsReleasedOnHide) {
  for (const int transitions : {0, 1}) {
    SCOPED_TRACE(transitions ? "transitions on" : "transitions off");
    manager.SetTransitionsOn(transitions);
    CountingPane pane(1, 0);
    ASSERT_EQ(pane.Create(0, nullptr), 0);
    ASSERT_EQ(pane.Show(1, 1, 0, 0, 0), 0);
    TickOut(pane);
    // The modal hold is the widget's entry on the modal stack. It has to be gone after Hide in
    // both modes, or the deleted widget would stay on the stack and go on claiming input.
    EXPECT_EQ(GetTopModalWidget(), pane.GetWidget());
    ASSERT_EQ(pane.Hide(1, 1, 0, 0), 0);
    TickOut(pane);
    EXPECT_EQ(GetTopModalWidget(), nullptr);
    backdrop->DeleteChild(pane.GetWidget(), 0);
  }
}

TEST_F(FloatingPaneTest, TabReleaseCountsFourPixelsOutside) {
  const tCRect tab(10, 10, 30, 30);
  // The right and bottom edges of the rectangle are exclusive, so four pixels of slack accept 6 to
  // 33 on each axis: 10 - 4 = 6 toggles and 5 does not, 30 + 4 = 34 is already out.
  struct Case {
    tCPoint release;
    bool toggles;
  } const cases[] = {{{20, 20}, true},  {{6, 20}, true},   {{5, 20}, false}, {{33, 20}, true},
                     {{34, 20}, false}, {{20, 6}, true},   {{20, 5}, false}, {{20, 33}, true},
                     {{20, 34}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(CTN2Pane::TabReleaseToggles(tab, c.release), c.toggles)
        << c.release.x << ", " << c.release.y;
}

TEST_F(FloatingPaneTest, StatePlacesTheSlidingPane) {
  CountingPane fixed(0, 1);
  ASSERT_EQ(fixed.Create(0, nullptr), 0);
  const tCPoint before = fixed.GetWidget()->GetTopLeft();
  // No positions were set, so both are equal. The state still changes, but the widget stays where
  // the layout put it.
  ASSERT_EQ(fixed.SetState(1, 0), 0);
  EXPECT_EQ(fixed.GetState(), 1);
  EXPECT_EQ(fixed.GetWidget()->GetTopLeft(), before) << "equal positions: no slide";

  CountingPane sliding(0, 1);
  // Set before Create, which places the widget at the first position. State 0 stands for the first
  // and state 1 for the second, and the widget is in place when SetState returns, with no tick
  // between.
  sliding.SetPositions({100.0f, 50.0f}, {300.0f, 50.0f});
  ASSERT_EQ(sliding.Create(0, nullptr), 0);
  EXPECT_EQ(sliding.GetWidget()->GetTopLeft(), tCPoint(100, 50));
  ASSERT_EQ(sliding.SetState(1, 0), 0);
  EXPECT_EQ(sliding.GetWidget()->GetTopLeft(), tCPoint(300, 50));
  ASSERT_EQ(sliding.SetState(0, 1), 0);
  EXPECT_EQ(sliding.GetWidget()->GetTopLeft(), tCPoint(100, 50));
  backdrop->DeleteChild(fixed.GetWidget(), 0);
  backdrop->DeleteChild(sliding.GetWidget(), 0);
}
