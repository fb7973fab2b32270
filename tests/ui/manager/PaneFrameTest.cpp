// A pane's frame as built from the resources, its opening and closing on the
// fake clock, and its default answers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "framework/app/TimeStep.h"
#include "framework/app/WindowBase.h"
#include "framework/base/Result.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "ui/manager/PointerImageUpdater.h"
#include "framework/widgets/TransitionWidget.h"
#include "framework/widgets/WidgetEffectShadow.h"
#include "framework/widgets/XFormWidget.h"
#include "tests/ui/manager/PaneFrameTesting.h"
#include "ui/manager/PaneCloseButton.h"
#include "ui/manager/PanelState.h"

namespace {

// Follows a pane through its life: the frame is built from a resource, opened, shown, closed, and
// released or destroyed, with time moved on only by TicksFor. A docked pane opens and closes
// through a transition widget laid over the backdrop, while a floating one changes the opacity of
// its window. BuildFrame must come before Open and Close, which otherwise have no frame to work
// on. The modal stack, the panel states and the list of closed panes are shared by the panes, so
// many tests check that a pane leaves nothing of its own in them.
TEST_F(PaneFrameTest, TheFrameHoldsTheGripWithItsTitleBarAndTheContentOverAShadow) {
  CountingPane& pane = Built();
  ASSERT_NE(pane.GetFrame(), nullptr);
  EXPECT_EQ(pane.GetFrame()->GetParent(), &backdrop);
  EXPECT_EQ(pane.GetWidget()->GetWidth(), kContentWidth);
  // The content lies in front of the grip.
  EXPECT_EQ(pane.GetFrame()->GetChildAt(0), pane.GetWidget());
  EXPECT_EQ(pane.GetFrame()->GetChildAt(1), pane.GetGrip());
  EXPECT_EQ(pane.GetGrip()->GetWidth(), kContentWidth) << "the grip spans the frame";
  EXPECT_NE(pane.GetGrip()->FindChildById(CTN3Pane::kCloseButtonId), nullptr);
  EXPECT_NE(pane.m_closeButton, nullptr);
  auto* shadow = dynamic_cast<CWidgetEffectShadow*>(pane.GetFrame()->GetUnderEffect(0));
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->GetOpacity(), CTN3Pane::kShadowOpacity);
  EXPECT_EQ(shadow->GetOffset(), tCPoint(2, 2));
  EXPECT_EQ(pane.IsShown(), 0) << "a new frame is hidden";
  ASSERT_NE(pane.GetFadeAnimator(), nullptr);
  // The fade already aims at full opacity although the frame is still hidden, so a pane opened
  // without any fade is fully visible.
  EXPECT_EQ(pane.GetFadeAnimator()->GetTarget(), 1.0f);
}

TEST_F(PaneFrameTest, AModalPaneOrOneWithoutCloseButtonLosesTheCloseWidget) {
  // Each round tests one reason alone: first a modal pane that asks for a close button, then a
  // pane that is not modal and asks for none. Either is enough to remove the widget.
  for (int modal : {1, 0}) {
    auto* pane = new CountingPane();
    pane->m_modal = modal;
    pane->m_hasCloseButton = modal;
    ASSERT_EQ(pane->BuildFrame(nullptr, &backdrop, 0, 0), 0);
    EXPECT_EQ(pane->GetGrip()->FindChildById(CTN3Pane::kCloseButtonId), nullptr) << modal;
    EXPECT_EQ(pane->m_closeButton, nullptr);
    delete pane;
  }
  auto* plain = new CountingPane();
  plain->m_hasTitleBar = 0;
  ASSERT_EQ(plain->BuildFrame(nullptr, &backdrop, 0, 0), 0);
  EXPECT_EQ(plain->GetGrip()->GetChildCount(), 0);
  delete plain;
  // Deleting a pane must also take its frame out of the backdrop, which is why three panes built
  // and deleted leave just the one child.
  EXPECT_EQ(backdrop.GetChildCount(), 1) << "only the view is left";
}

TEST_F(PaneFrameTest, AGripAreaOfTheContentPlacesTheGrip) {
  // A marker in the content gives the grip its rectangle, here 100 by 24 starting at x 10. An
  // empty marker hides the grip, and -1, meaning no marker, spreads it over the whole content.
  const struct {
    int area;
    tCRect grip;
    int visible;
  } cases[] = {
      {kGripBand, {10, 0, 110, 24}, 1},
      {kEmptyGripArea, {}, 0},
      {-1, {0, 0, kContentWidth, kContentHeight}, 1},
  };
  for (const auto& c : cases) {
    CountingPane pane(kMarkedContent);
    pane.m_gripAreaId = c.area;
    ASSERT_EQ(pane.BuildFrame(nullptr, &backdrop, 0, 0), 0);
    EXPECT_EQ(pane.GetGrip()->IsVisible(), c.visible) << c.area;
    if (c.visible) { EXPECT_EQ(pane.GetGrip()->GetFrame(), c.grip) << c.area; }
    if (CWidget* marker = c.area == -1 ? nullptr : pane.GetWidget()->FindChildById(c.area)) {
      EXPECT_EQ(marker->IsVisible(), 0) << "the marker only marks";
      EXPECT_EQ(marker->IsActive(), 0);
    }
  }
}

TEST_F(PaneFrameTest, AFrameThatCannotBeBuiltAnswers24AndLeavesNothing) {
  // Neither id yields a frame. Open and Close must then answer kResultHandled without touching the
  // widget pointers, which are all null.
  for (int paneId : {-1, 5999}) {
    CountingPane pane(paneId);
    EXPECT_EQ(pane.BuildFrame(nullptr, &backdrop, 0, 0), kResultCreateFailed) << paneId;
    EXPECT_EQ(pane.GetFrame(), nullptr);
    EXPECT_EQ(pane.GetWidget(), nullptr);
    EXPECT_EQ(pane.GetGrip(), nullptr);
    EXPECT_EQ(pane.Open(0, 0, 0, 0, nullptr), kResultHandled);
    EXPECT_EQ(pane.Close(0, 0, 0, 0), kResultHandled);
  }
  EXPECT_EQ(backdrop.GetChildCount(), 1);
}

class Receiver : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) override {
    heard.push_back({code, payload});
    from = sender;
    return 0;
  }
  std::vector<std::pair<uint32_t, int64_t>> heard;
  tCCmdTarget* from = nullptr;
};

TEST_F(PaneFrameTest, TheDefaultMessagesOfAPane) {
  CountingPane& pane = Built();
  CXFormWidget* frame = pane.GetFrame();
  const auto scale = [&](float value) {
    // The payload is the address of the float, not its value, so the variable has to live through
    // the call.
    pane.OnMessage(CTN3Pane::kMessagePanelScale, nullptr, PayloadOf(&value), 1);
    return frame->GetScale();
  };
  // The lower limit is a quarter, so 0.1 is raised to 0.25.
  EXPECT_FLOAT_EQ(scale(0.1f), 0.25f);
  EXPECT_FLOAT_EQ(scale(1.0f), 1.0f);
  pane.m_followsPanelScale = 0;
  // The pane no longer follows the panel, so the 2 is ignored and the 1 from the line before
  // stays.
  EXPECT_FLOAT_EQ(scale(2.0f), 1.0f);

  // A docked pane keeps upright.
  float turns = 0.25f;
  pane.OnMessage(CTN3Pane::kMessagePanelRotation, nullptr, PayloadOf(&turns), 1);
  EXPECT_EQ(frame->GetRotation(), 0.0f);

  uint32_t tint = 0xFF336699u;
  pane.OnMessage(CTN3Pane::kMessageInterfaceTint, nullptr, PayloadOf(&tint), 0);
  EXPECT_TRUE(pane.tints.empty()) << "only a tint that is set is applied";
  pane.OnMessage(CTN3Pane::kMessageInterfaceTint, nullptr, PayloadOf(&tint), 1);
  EXPECT_EQ(pane.tints, std::vector<uint32_t>{tint});

  // The payload points at two ints, the width and then the height.
  const int size[2] = {640, 480};
  pane.OnMessage(CTN3Pane::kMessageBackdropResized, nullptr, PayloadOf(size), 1);
  EXPECT_EQ(pane.backdropSizes, (std::vector<std::pair<int, int>>{{640, 480}}));

  EXPECT_EQ(pane.OnMessage(CTN3Pane::kMessageMenuChoice,
                           reinterpret_cast<tCCmdTarget*>(intptr_t{CTN3Pane::kFrameMenuId}), 3, 1),
            9);
  EXPECT_EQ(pane.menuChoices, (std::vector<std::pair<int, int>>{{CTN3Pane::kFrameMenuId, 3}}));

  // The first look takes the message: the defaults do not run.
  pane.interceptedCode = CTN3Pane::kMessagePanelScale;
  // Following is switched on again, so the scale staying at 1 can only come from the message
  // having been taken early, not from the flag.
  pane.m_followsPanelScale = 1;
  float big = 3.0f;
  EXPECT_EQ(pane.OnMessage(CTN3Pane::kMessagePanelScale, nullptr, PayloadOf(&big), 1), 2);
  EXPECT_FLOAT_EQ(frame->GetScale(), 1.0f);

  // A click of another control closes nothing; the close button's does.
  ASSERT_EQ(pane.Open(0, 0, 0, 0, nullptr), 0);
  Receiver other;
  // The sender decides: only a click that comes from the object in m_closeButton closes the pane.
  pane.OnMessage(CTN3Pane::kMessageControlClick, &other, 0, 1);
  EXPECT_EQ(pane.IsShown(), 1);
  pane.OnMessage(CTN3Pane::kMessageControlClick, pane.m_closeButton.get(), 0, 1);
  // The closing transition takes 200 ms, so after 250 the pane has finished hiding.
  TicksFor(250);
  EXPECT_EQ(pane.IsShown(), 0);
  EXPECT_EQ(pane.hidden, 1);
}

// The frame draws its whole scaled picture, so the largest scale is shown on
// a tiny pane without a title bar.
TEST_F(PaneFrameTest, APanesScaleStopsAtTwoHundred) {
  CountingPane pane(kTinyContent);
  pane.m_hasTitleBar = 0;
  ASSERT_EQ(pane.BuildFrame(nullptr, &backdrop, 0, 0), 0);
  // Above the upper limit, so the scale ends at 200, which also bounds the picture the frame has
  // to draw.
  float value = 500.0f;
  pane.OnMessage(CTN3Pane::kMessagePanelScale, nullptr, PayloadOf(&value), 1);
  EXPECT_FLOAT_EQ(pane.GetFrame()->GetScale(), 200.0f);
}

TEST_F(PaneFrameTest, AFloatingPaneTurnsWithThePanelAndComesBackAfterItsWindowsDrag) {
  CountingPane& pane = Built(false);
  // Values outside one turn are not wrapped: 1.5 gives 0 and not 0.5. They are not ignored either,
  // or the 0.25 of the first case would remain.
  const struct {
    float turns;
    float rotation;
  } cases[] = {{0.25f, 0.25f}, {1.5f, 0.0f}, {-0.5f, 0.0f}};
  for (const auto& c : cases) {
    float turns = c.turns;
    pane.OnMessage(CTN3Pane::kMessagePanelRotation, nullptr, PayloadOf(&turns), 1);
    EXPECT_FLOAT_EQ(pane.GetFrame()->GetRotation(), c.rotation) << c.turns;
  }
  ASSERT_EQ(pane.Open(0, 0, 0, 0, nullptr), 0);
  // The 1 sets half opacity at once, as a window being dragged would have, so that a return to
  // full can be seen.
  pane.FadeTo(0.5f, CTN3Pane::kFadeNothing, 1);
  Receiver stranger;
  pane.OnMessage(CTN3Pane::kNotifyWindowDragEnd, &stranger, 0, 1);
  EXPECT_FLOAT_EQ(pane.GetFadeAnimator()->GetTarget(), 0.5f) << "another window's drag";
  pane.OnMessage(CTN3Pane::kNotifyWindowDragEnd, pane.GetFloatingWindow(), 0, 1);
  EXPECT_FLOAT_EQ(pane.GetFadeAnimator()->GetTarget(), 1.0f);
  // The half still to go takes 125 ms at 0.01 every 2.5 ms, so 200 ms is enough.
  TicksFor(200, &pane);
  EXPECT_FLOAT_EQ(pane.GetFloatingWindow()->GetOpacity(), 1.0f);
}

// Stands for the interface kit's button: it notes the widget it is bound to.
class KitButton : public tCCmdTarget {
 public:
  static std::unique_ptr<tCCmdTarget> Bind(CWidget* widget, CTN3Pane*) {
    boundTo = widget->GetId();
    return std::make_unique<KitButton>();
  }
  static int boundTo;
};
int KitButton::boundTo = 0;

TEST_F(PaneFrameTest, TheInterfaceKitsButtonServesAsTheCloseButtonOnceRegistered) {
  // The binder is asked while a frame is being built, so it has to be set before Built. Clearing
  // it right afterwards leaves this pane's button in place and keeps it out of other tests.
  SetPaneCloseButtonBinder(KitButton::Bind);
  CountingPane& pane = Built();
  SetPaneCloseButtonBinder(nullptr);
  EXPECT_EQ(KitButton::boundTo, CTN3Pane::kCloseButtonId);
  ASSERT_NE(dynamic_cast<KitButton*>(pane.m_closeButton.get()), nullptr);
  ASSERT_EQ(pane.Open(0, 0, 0, 0, nullptr), 0);
  pane.OnMessage(CTN3Pane::kMessageControlClick, pane.m_closeButton.get(), 0, 1);
  TicksFor(250);
  EXPECT_EQ(pane.hidden, 1);
  EXPECT_EQ(dynamic_cast<KitButton*>(Built().m_closeButton.get()), nullptr)
      << "null puts the plain one back";
}

TEST_F(PaneFrameTest, AShownDockedPaneReportsItsFrameBeforeAStroke) {
  CountingPane& pane = Built();
  // At the start of a stroke the manager lets its panes record the areas they cover; the record
  // count shows which panes answered.
  manager.OnMessage(CTN3Pane::kNoticeStrokeStarting, nullptr, 0, 1);
  EXPECT_EQ(manager.GetHideRecordCount(), 0) << "a hidden pane covers nothing";
  ASSERT_EQ(pane.Open(0, 0, 0, 0, nullptr), 0);
  manager.OnMessage(CTN3Pane::kNoticeStrokeStarting, nullptr, 0, 1);
  EXPECT_EQ(manager.GetHideRecordCount(), 1);
  // The earlier record is removed first, so the zero below speaks for the modal pane alone.
  manager.DeleteHideRecords();
  pane.m_modal = 1;
  manager.OnMessage(CTN3Pane::kNoticeStrokeStarting, nullptr, 0, 1);
  EXPECT_EQ(manager.GetHideRecordCount(), 0) << "nor does a modal one";
}

TEST_F(PaneFrameTest, ResizeChangesTheContentOnlyForANewSize) {
  CountingPane& pane = Built();
  // The size the content already has: the call succeeds, but the resize hook must not run.
  EXPECT_EQ(pane.Resize(kContentWidth, kContentHeight, 1), 0);
  EXPECT_TRUE(pane.resized.empty());
  EXPECT_EQ(pane.SetHeight(100, 1), 0);
  EXPECT_EQ(pane.SetWidth(150, 1), 0);
  // Setting one dimension keeps the other and goes through the same hook, so the second entry
  // holds the 100 set just before.
  EXPECT_EQ(pane.resized, (std::vector<std::pair<int, int>>{{kContentWidth, 100}, {150, 100}}));
  EXPECT_EQ(pane.GetWidget()->GetHeight(), 100);
  EXPECT_EQ(pane.GetWidget()->GetWidth(), 150);
  EXPECT_EQ(pane.GetGrip()->GetWidth(), 150) << "the grip follows the frame";
  EXPECT_EQ(pane.SetContentSize(90, 60, 0), 0);
  EXPECT_EQ(pane.resized.size(), 2u) << "a content size alone calls no hook";
  EXPECT_EQ(pane.GetWidget()->GetWidth(), 90);
}

TEST_F(PaneFrameTest, ThePanelStateKeepsWhereAndHowThePaneShowsAndIsReadBack) {
  constexpr int32_t kTag = static_cast<int32_t>(0xFF003E90u);
  CTN3PanelStateManager& states = manager.GetPanelStateManager();
  // Its state tag is left unset, and without one there is nothing to file a state under.
  CountingPane& stateless = Built();
  stateless.Open(0, 0, 0, 0, nullptr);
  EXPECT_EQ(states.GetStateCount(), 0) << "a pane without tag keeps no state";

  auto* pane = new CountingPane();
  pane->m_stateTag = kTag;
  ASSERT_EQ(pane->BuildFrame(nullptr, &backdrop, 0, 0), 0);
  CTN3PanelState* state = states.FindState(kTag, 0);
  ASSERT_NE(state, nullptr);
  // Building the frame already creates the record, but it holds no position until the pane is
  // opened for the first time.
  EXPECT_EQ(state->unplaced, 1);
  // The fractions are chosen to fall on both sides of a half: the state keeps whole pixels rounded
  // to the nearest, so 150.4 becomes 150 and 99.6 becomes 100.
  pane->GetFrame()->SetCentre({150.4f, 99.6f}, 1, 0);
  pane->GetFrame()->SetScale(1.5f, 0, 1, 0);
  ASSERT_FLOAT_EQ(pane->GetFrame()->GetScale(), 1.5f);
  ASSERT_EQ(pane->Open(0, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(state->shown, 1);
  EXPECT_EQ(state->unplaced, 0);
  EXPECT_FLOAT_EQ(state->scale, 1.5f);
  EXPECT_EQ(state->relative, 1);
  EXPECT_EQ(state->x, 150);
  EXPECT_EQ(state->y, 100);
  pane->Close(0, 0, 0, 0);
  // The record belongs to the state manager and outlives the closing and the deletion below, which
  // is how a later pane can read it.
  EXPECT_EQ(state->shown, 0);
  delete pane;

  // A new pane of the tag comes back where and as large as it was.
  auto* again = new CountingPane();
  again->m_stateTag = kTag;
  ASSERT_EQ(again->BuildFrame(nullptr, &backdrop, 0, 0), 0);
  // The saved scale is put back while the frame is built, before any opening.
  EXPECT_FLOAT_EQ(again->GetFrame()->GetScale(), 1.5f);
  delete again;
}

TEST_F(PaneFrameTest, DestroyWidgetsTakesTheFrameOutOfItsParent) {
  CountingPane& pane = Built();
  // The backdrop holds its view and the pane's frame.
  ASSERT_EQ(backdrop.GetChildCount(), 2);
  EXPECT_EQ(pane.DestroyWidgets(), 0);
  EXPECT_EQ(pane.GetFrame(), nullptr);
  EXPECT_EQ(pane.GetGrip(), nullptr);
  EXPECT_EQ(pane.GetWidget(), nullptr);
  EXPECT_EQ(pane.m_closeButton, nullptr);
  EXPECT_EQ(backdrop.GetChildCount(), 1);
  // A second call finds nothing left and still answers 0, so it may come before the destructor
  // without harm.
  EXPECT_EQ(pane.DestroyWidgets(), 0);

  // A pane never built only leaves the interface.
  const int receivers = manager.GetReceiverCount();
  delete new CountingPane();
  EXPECT_EQ(manager.GetReceiverCount(), receivers);
}

TEST_F(PaneFrameTest, AReleasedPaneTellsALiveRequesterAndWaitsForDeletion) {
  for (bool requesterLives : {true, false}) {
    auto* requester = new Receiver();
    auto* pane = new CountingPane();
    pane->SetReleaseAfterClose(1);
    ASSERT_EQ(pane->BuildFrame(requester, &backdrop, 0, 0), 0);
    manager.AddOpenPane(pane);
    // A requester the interface knows: here an open pane's stand-in.
    CountingPane holder(1);
    if (requesterLives) pane->SetRequester(&holder);
    ASSERT_EQ(pane->Open(0, 0, 0, 0, nullptr), 0);
    // The pane was built with this requester, which is now freed. The release must therefore be
    // told only to a requester the interface still knows, which in the first round is the holder
    // set above.
    delete requester;
    ASSERT_EQ(pane->Close(0, 0, 0, 0), 0);
    EXPECT_EQ(pane->hidden, 1);
    EXPECT_EQ(manager.FindPane(kTestContent, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(manager.GetClosedPaneCount(), 1);
    manager.DeleteClosedPanes();
    EXPECT_EQ(manager.GetClosedPaneCount(), 0);
  }
}

class RecordingRequester : public CountingPane {
 public:
  RecordingRequester() : CountingPane(1) {}
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) override {
    heard.push_back({code, payload});
    from = sender;
    return 0;
  }
  std::vector<std::pair<uint32_t, int64_t>> heard;
  tCCmdTarget* from = nullptr;
};

TEST_F(PaneFrameTest, TheRequesterHearsTheReleaseWithThePaneId) {
  RecordingRequester requester;
  CountingPane& pane = Built();
  pane.SetReleaseAfterClose(1);
  // The last argument names the requester for this opening; on the release it gets one message,
  // with the pane's id as payload and the pane as sender.
  ASSERT_EQ(pane.Open(0, 0, 0, 0, &requester), 0);
  ASSERT_EQ(pane.Close(0, 0, 0, 0), 0);
  ASSERT_EQ(requester.heard.size(), 1u);
  EXPECT_EQ(requester.heard[0],
            std::make_pair(CTN3Pane::kMessagePaneReleased, int64_t{kTestContent}));
  EXPECT_EQ(requester.from, &pane);
}

// Opening and closing a docked pane with each transition effect.
TEST_F(PaneFrameTest, ADockedPaneOpensInAQuarterSecondAndClosesInAFifth) {
  // The times are tested on both sides of the limit: at 240 ms the opening is unfinished and at
  // 260 it is done; the closing is still running at 190 and over at 210.
  for (int effect : {0, 1, 2}) {
    CountingPane& pane = Built();
    pane.m_openTransition = effect;
    ASSERT_EQ(pane.Open(1, 1, 0, 0, nullptr), 0);
    ASSERT_NE(pane.GetTransition(), nullptr) << effect;
    EXPECT_EQ(pane.IsShown(), 0) << "the frame waits for the transition";
    EXPECT_EQ(pane.IsOpen(), 1);
    TicksFor(240);
    EXPECT_EQ(pane.opened, 0);
    TicksFor(20);
    EXPECT_EQ(pane.GetTransition(), nullptr);
    EXPECT_EQ(pane.IsShown(), 1);
    EXPECT_EQ(pane.opened, 1);
    EXPECT_EQ(backdrop.GetChildCount(), 2) << "the transition widget is gone";

    ASSERT_EQ(pane.Close(1, 1, 0, 0), 0);
    EXPECT_EQ(pane.IsShown(), 0) << "closing hides the frame at once";
    ASSERT_NE(pane.GetTransition(), nullptr);
    TicksFor(190);
    EXPECT_EQ(pane.hidden, 0);
    TicksFor(20);
    EXPECT_EQ(pane.hidden, 1);
    EXPECT_EQ(pane.GetTransition(), nullptr);
    // Takes this round's frame out of the backdrop, so that the count of two children holds for
    // the next effect too.
    pane.DestroyWidgets();
  }
}

TEST_F(PaneFrameTest, WithTransitionsOffAPaneOpensAndClosesAtOnce) {
  manager.SetTransitionsOn(0);
  CountingPane& pane = Built();
  pane.openedAnswer = 7;
  // Without a transition the opened hook runs inside Open, so its answer, 7 here, becomes the
  // result of Open itself.
  EXPECT_EQ(pane.Open(1, 1, 0, 0, nullptr), 7);
  EXPECT_EQ(pane.IsShown(), 1);
  EXPECT_EQ(pane.GetTransition(), nullptr);
  EXPECT_EQ(pane.Open(1, 1, 0, 0, nullptr), 0) << "a shown pane opens no more";
  EXPECT_EQ(pane.opened, 1);
  EXPECT_EQ(pane.Close(1, 1, 0, 0), 0);
  EXPECT_EQ(pane.IsShown(), 0);
  EXPECT_EQ(pane.hidden, 1);
}

TEST_F(PaneFrameTest, ClosingDuringTheOpeningTransitionNeverShowsThePane) {
  CountingPane& pane = Built();
  pane.SetReleaseAfterClose(1);
  ASSERT_EQ(pane.Open(1, 1, 0, 0, nullptr), 0);
  TicksFor(100);
  ASSERT_EQ(pane.Close(1, 1, 0, 0), 0);
  // No closing transition follows: the frame was never shown, so the running one is dropped and
  // the pane counts as hidden at once.
  EXPECT_EQ(pane.GetTransition(), nullptr);
  EXPECT_EQ(pane.hidden, 1);
  EXPECT_EQ(backdrop.GetChildCount(), 2);
  manager.DeleteClosedPanes();
  // Nothing of the deleted pane is left to tick.
  TicksFor(300);
  EXPECT_EQ(backdrop.GetChildCount(), 1);
}

TEST_F(PaneFrameTest, OpeningDuringTheClosingTransitionShowsThePaneAgain) {
  CountingPane& pane = Built();
  ASSERT_EQ(pane.Open(0, 1, 0, 0, nullptr), 0);
  ASSERT_EQ(pane.Close(1, 1, 0, 0), 0);
  TicksFor(100);
  ASSERT_EQ(pane.Open(1, 1, 0, 0, nullptr), 0);
  // Long enough for both the 100 ms left of the closing and the whole opening of 250, so the old
  // ending would have hidden the pane by now if it were still waiting.
  TicksFor(300);
  EXPECT_EQ(pane.IsShown(), 1);
  EXPECT_EQ(pane.hidden, 0) << "the closing that gave way ends in nothing";
  EXPECT_EQ(pane.opened, 2);
}

TEST_F(PaneFrameTest, AFloatingPaneFadesItsWindowInAndOut) {
  CountingPane& pane = Built(false);
  CWindowBase* window = pane.GetFloatingWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(pane.Open(1, 1, 0, 0, nullptr), 0);
  // The frame is shown straight away, and it is the window's zero opacity that keeps it from being
  // seen.
  EXPECT_EQ(pane.IsShown(), 1);
  EXPECT_EQ(window->GetOpacity(), 0.0f);
  EXPECT_EQ(pane.opened, 1) << "a fading pane counts as opened at once";
  // Half way the smoothstep is at half; 0.01 every 2.5 ms reaches 1 at 250.
  TicksFor(125, &pane);
  EXPECT_NEAR(window->GetOpacity(), 0.5f, 0.03f);
  TicksFor(130, &pane);
  EXPECT_EQ(window->GetOpacity(), 1.0f);
  EXPECT_EQ(pane.GetPendingFadeAction(), CTN3Pane::kFadeNothing);

  ASSERT_EQ(pane.Close(1, 1, 0, 0), 0);
  EXPECT_EQ(pane.IsShown(), 1) << "the frame shows while it fades";
  TicksFor(60, &pane);
  EXPECT_LT(window->GetOpacity(), 1.0f);
  // After 60 ms the fade has gone 24 steps of 0.01. Smoothstep at 0.24 is 3 x 0.0576 - 2 x 0.0138,
  // about 0.145, which leaves an opacity of about 0.855.
  EXPECT_GT(window->GetOpacity(), 0.8f) << "smoothstep starts slowly";
  TicksFor(200, &pane);
  EXPECT_EQ(pane.IsShown(), 0);
  EXPECT_EQ(pane.hidden, 1);
}

TEST_F(PaneFrameTest, OpeningDuringTheClosingFadeTurnsTheFadeRound) {
  CountingPane& pane = Built(false);
  ASSERT_EQ(pane.Open(0, 1, 0, 0, nullptr), 0);
  CWindowBase* window = pane.GetFloatingWindow();
  ASSERT_EQ(window->GetOpacity(), 1.0f);
  ASSERT_EQ(pane.Close(1, 1, 0, 0), 0);
  // Half of the closing fade, so the opacity is near 0.5 and the new opening has to start from
  // there.
  TicksFor(125, &pane);
  const float reached = window->GetOpacity();
  EXPECT_LT(reached, 0.9f);
  ASSERT_EQ(pane.Open(1, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(pane.IsOpen(), 1);
  TicksFor(300, &pane);
  EXPECT_EQ(window->GetOpacity(), 1.0f);
  EXPECT_EQ(pane.IsShown(), 1);
  // Turning the fade round must also drop the hide that was waiting for its end, or the pane would
  // vanish after being reopened.
  EXPECT_EQ(pane.hidden, 0);
}

TEST_F(PaneFrameTest, FadeTargetsAreClamped) {
  CountingPane& pane = Built(false);
  const struct {
    float target;
    float reached;
  } cases[] = {{1.7f, 1.0f}, {-0.3f, 0.0f}, {0.4f, 0.4f}};
  for (const auto& c : cases) {
    // With 1 as the last argument the window takes the opacity in this call, so no ticks are
    // needed before the checks.
    pane.FadeTo(c.target, CTN3Pane::kFadeNothing, 1);
    EXPECT_FLOAT_EQ(pane.GetFadeAnimator()->GetTarget(), c.reached);
    EXPECT_FLOAT_EQ(pane.GetFloatingWindow()->GetOpacity(), c.reached);
  }
}

// Two modal panes, shown at once; another widget on the modal stack stays
// where it is when they go.
TEST_F(PaneFrameTest, ModalPanesTakeTheInputAndDimThePaneBelow) {
  CountingPane& first = Built(false);
  CountingPane& second = Built(false);
  first.m_modal = 1;
  second.m_modal = 1;
  ASSERT_EQ(first.Open(0, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(GetTopModalWidget(), first.GetFrame());
  EXPECT_EQ(first.Open(0, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(first.opened, 1) << "an open modal pane ignores a second opening";
  CWidget popup;
  // The popup goes between the two panes on the modal stack, so the first pane's entry is no
  // longer on top when that pane closes.
  ASSERT_EQ(PushModalWidget(&popup, 0), 0);
  ASSERT_EQ(second.Open(0, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(GetTopModalWidget(), second.GetFrame());
  EXPECT_FLOAT_EQ(first.GetFloatingWindow()->GetOpacity(),
                  CTN3PanelStateManager::kCoveredModalOpacity);
  ASSERT_EQ(second.Close(0, 1, 0, 0), 0);
  // The first pane is bright again although the popup still lies above it: the dimming follows the
  // list of modal panes, not the modal stack.
  EXPECT_FLOAT_EQ(first.GetFloatingWindow()->GetOpacity(), 1.0f);
  EXPECT_EQ(GetTopModalWidget(), &popup);
  ASSERT_EQ(first.Close(0, 1, 0, 0), 0);
  EXPECT_EQ(GetTopModalWidget(), &popup) << "the popup's entry is not the pane's";
  // With the popup popped nothing remains, so the first pane's entry below it was removed by its
  // closing as well.
  PopModalWidget();
  EXPECT_EQ(GetTopModalWidget(), nullptr);
}

// A modal pane whose Refresh refuses the opening, after opening the pane
// given (when one is) as a prompt of its own would.
class RefusingPane : public CountingPane {
 public:
  RefusingPane() { m_modal = 1; }
  int Refresh(int, int, int64_t, int64_t) override {
    // The other pane is opened while this one is still in the middle of its own opening, so it
    // joins the modal list before the refusal is known.
    if (opensFirst) opensFirst->Open(0, 1, 0, 0, nullptr);
    return refusal;
  }
  int refusal = kResultHandled;
  CTN3Pane* opensFirst = nullptr;
};

// A pane that did not open leaves the modal list again: the one below is
// no longer dimmed as covered; a pane its own Refresh opened stays listed
// and keeps the one below dimmed.
TEST_F(PaneFrameTest, AModalPaneRefusedByItsRefreshLeavesTheModalList) {
  CTN3PanelStateManager& states = manager.GetPanelStateManager();
  CountingPane& below = Built(false);
  below.m_modal = 1;
  ASSERT_EQ(below.Open(0, 1, 0, 0, nullptr), 0);
  for (const int refusal : {static_cast<int>(kResultHandled), static_cast<int>(kResultCreateFailed)}) {
    SCOPED_TRACE(refusal);
    RefusingPane& refused = Built<RefusingPane>(false);
    refused.refusal = refusal;
    // kResultHandled from Refresh means the opening was dealt with in another way and becomes 0;
    // another nonzero code is passed back to the caller.
    EXPECT_EQ(refused.Open(0, 1, 0, 0, nullptr), refusal == kResultHandled ? 0 : refusal);
    EXPECT_EQ(states.GetModalPaneCount(), 1);
    EXPECT_FLOAT_EQ(below.GetFloatingWindow()->GetOpacity(), 1.0f);
  }
  CountingPane& prompt = Built(false);
  prompt.m_modal = 1;
  RefusingPane& asking = Built<RefusingPane>(false);
  asking.opensFirst = &prompt;
  EXPECT_EQ(asking.Open(0, 1, 0, 0, nullptr), 0);
  // The two are the pane below and the prompt. The asking pane has to take out its own entry and
  // not simply the newest, which is the prompt's.
  EXPECT_EQ(states.GetModalPaneCount(), 2);
  EXPECT_TRUE(prompt.IsShown());
  EXPECT_FLOAT_EQ(below.GetFloatingWindow()->GetOpacity(),
                  CTN3PanelStateManager::kCoveredModalOpacity);
  ASSERT_EQ(prompt.Close(0, 1, 0, 0), 0);
  EXPECT_EQ(states.GetModalPaneCount(), 1);
  EXPECT_FLOAT_EQ(below.GetFloatingWindow()->GetOpacity(), 1.0f);
  ASSERT_EQ(below.Close(0, 1, 0, 0), 0);
  EXPECT_EQ(states.GetModalPaneCount(), 0);
}

// What the panes ask of the cursor manager.
class PointerImageLog : public CPointerImageUpdater {
 public:
  void UpdateCursor(CWidget* target, const SPenSample* sample, int redraw) override {
    // No widget and no pen sample, with a redraw: the pane asks for the cursor to be worked out
    // anew instead of naming a target. The checks run in every call the manager passes on.
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(sample, nullptr);
    EXPECT_EQ(redraw, 1);
    ++updates;
  }
  int updates = 0;
};

TEST_F(PaneFrameTest, AModalPaneResetsThePointerAsItTakesAndGivesBackTheInput) {
  PointerImageLog cursors;
  manager.SetCursorUpdater(&cursors);
  CountingPane& pane = Built(false);
  pane.m_modal = 1;
  ASSERT_EQ(pane.Open(0, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(cursors.updates, 1);
  ASSERT_EQ(pane.Close(0, 1, 0, 0), 0);
  EXPECT_EQ(cursors.updates, 2);
  // A pane that is not modal leaves the pointer alone.
  CountingPane& plain = Built(false);
  ASSERT_EQ(plain.Open(0, 1, 0, 0, nullptr), 0);
  ASSERT_EQ(plain.Close(0, 1, 0, 0), 0);
  EXPECT_EQ(cursors.updates, 2);
  // The log is a local object, so the manager must let go of it before the test returns.
  manager.SetCursorUpdater(nullptr);
}

TEST_F(PaneFrameTest, ADockedModalPaneHoldsTheInputThroughItsTransitions) {
  CountingPane& pane = Built();
  pane.m_modal = 1;
  ASSERT_EQ(pane.Open(1, 1, 0, 0, nullptr), 0);
  // The frame is still hidden, so the transition widget holds the input for it. The entry then
  // passes to the frame, back to the closing transition, and is gone at the end, with no gap in
  // which the widgets below could be used.
  EXPECT_EQ(GetTopModalWidget(), pane.GetTransition());
  TicksFor(260);
  EXPECT_EQ(GetTopModalWidget(), pane.GetFrame());
  ASSERT_EQ(pane.Close(1, 1, 0, 0), 0);
  EXPECT_EQ(GetTopModalWidget(), pane.GetTransition());
  EXPECT_EQ(GetTopModalWidget()->GetModalFlag(), 1) << "everybody ticks while it closes";
  TicksFor(210);
  EXPECT_EQ(GetTopModalWidget(), nullptr);
  EXPECT_EQ(pane.hidden, 1);
}

TEST_F(PaneFrameTest, APaneDeletedWhileItsTransitionRunsLeavesNothingBehind) {
  auto* pane = new CountingPane();
  ASSERT_EQ(pane->BuildFrame(nullptr, &backdrop, 0, 0), 0);
  pane->m_modal = 1;
  ASSERT_EQ(pane->Open(1, 1, 0, 0, nullptr), 0);
  // Only 50 of the 250 ms have passed, so the transition widget is in the backdrop and on the
  // modal stack when the pane is deleted, and the destructor has to take it out of both.
  TicksFor(50);
  delete pane;
  EXPECT_EQ(backdrop.GetChildCount(), 1);
  EXPECT_EQ(GetTopModalWidget(), nullptr);
  // Runs past the moment at which the transition would have ended; a callback still registered
  // would reach the deleted pane here.
  TicksFor(300);
}

}  // namespace
