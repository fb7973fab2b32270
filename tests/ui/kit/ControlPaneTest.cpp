/*
 * Tests the dialog base class through TestDialog, a pane that records what its hooks are told.
 * ControlPaneTest builds such panes, hands them to the manager and mostly sends messages straight
 * to OnMessage; ControlPaneDragTest plays pointer input on the pane's own window instead. Modal
 * and resizable are chosen in the constructor, before BuildFrame, because they decide which parts
 * the frame gets. Expected heights are sums of the part heights declared at the top, such as 28 +
 * 120 = 148 for a plain dialog.
 */
#include "ui/kit/ControlPane.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/text/TextList.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/MessageQueue.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PaneFrameMenuBinding.h"
#include "ui/manager/PaneFrameMenuOpener.h"

namespace {

constexpr int kBody = 7300;
constexpr int kBodyButton = 7301;
constexpr int kHeaderControl = 7310;
constexpr int kWideHeaderControl = 7311;
// These sizes repeat what the layouts give the body, the header, the button strip and the grip; a
// change of the layouts has to be followed here.
constexpr int kBodyWidth = 240;
constexpr int kBodyHeight = 120;
constexpr int kHeaderHeight = 28;
constexpr int kStripHeight = 40;
constexpr int kGripHeight = 10;

// Each hook either records its call or gives an answer the test has set, so a test can see how far
// an event got. The id lists keep the order of the calls.
class TestDialog : public CTN3ControlPane {
 public:
  explicit TestDialog(int layout = kBody, int modal = 0, int resizable = 0) {
    m_layoutId = layout;
    m_modal = modal;
    m_resizable = resizable;
  }
  int BuildControls(int64_t, int64_t) override {
    // The button is bound only if the layout has one, so the same class also serves a layout
    // without it.
    if (CWidget* button = m_content->FindChildById(kBodyButton))
      m_controls.Bind<CTN2Button>(button, this, 0, -1);
    return buildAnswer;
  }
  // Records the id before passing it on; the base still has to run, as it closes the dialog.
  int Accept(int id) override {
    accepted.push_back(id);
    return CTN3ControlPane::Accept(id);
  }
  // The first look at an event. Both fields start as 0, so by default the answer is 0 and the
  // event goes on to the frame and the click hooks.
  int OnControlEvent(uint32_t code, tCCmdTarget*, int64_t, int) override {
    return code == interceptedCode ? interceptAnswer : 0;
  }
  int OnControlClicked(CTN2Control* control, int64_t) override {
    clicked.push_back(control->GetControlId());
    return 0;
  }
  int OnControlPressed(CTN2Control* control, int64_t) override {
    pressed.push_back(control->GetControlId());
    return 0;
  }
  // Stands for controls kept outside m_controls: only id 99 is known, and other is returned
  // although it has no widget.
  CTN2Control* FindOtherControl(int id) override { return id == 99 ? &other : nullptr; }
  void OnHidden() override { ++hidden; }

  using CTN3ControlPane::m_controls;
  using CTN3ControlPane::m_minBodyHeight;
  int buildAnswer = 0;
  uint32_t interceptedCode = 0;
  int interceptAnswer = 0;
  std::vector<int> accepted;
  std::vector<int> clicked;
  std::vector<int> pressed;
  int hidden = 0;
  CTN2Button other;
};

class ControlPaneTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The title is the string with the id of the layout, so it has to be set before a pane is
    // built.
    SetString(kBody, "Test dialog");
  }
  // Takes a pane made with new and gives it to the manager, even when the build is expected to
  // fail. The check is an EXPECT because a fatal ASSERT needs a function that returns void.
  TestDialog& Built(TestDialog* pane, int expected = 0) {
    EXPECT_EQ(pane->BuildFrame(nullptr, nullptr, 0, 0), expected);
    manager.AddOpenPane(pane);
    return *pane;
  }
  int Height(CTN3Pane& pane) { return pane.GetWidget()->GetHeight(); }
  // Sends the message a clicked control would send, with the control as its sender, so the pane
  // needs no open window.
  void Click(CTN3ControlPane& pane, int id) {
    pane.OnMessage(CTN3ControlPane::kMessageControlClicked, pane.FindControl(id), 0, 1);
  }
};

TEST_F(ControlPaneTest, ABuiltDialogHasItsBodyBelowTheHeaderTitledAndSizedFromItsParts) {
  TestDialog& pane = Built(new TestDialog());
  EXPECT_EQ(pane.GetPaneId(), kBody);
  EXPECT_EQ(pane.GetWidget()->GetId(), kBody);
  ASSERT_NE(pane.GetBody(), nullptr);
  EXPECT_EQ(pane.GetBody()->GetFrame().top, kHeaderHeight);
  EXPECT_EQ(pane.GetWidget()->GetWidth(), kBodyWidth);
  // 28 + 120 = 148; without a strip and a grip nothing else counts.
  EXPECT_EQ(Height(pane), kHeaderHeight + kBodyHeight);
  auto* title = dynamic_cast<CTxWidget*>(pane.GetWidget()->FindChildById(123011));
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->GetText() == tCString(u"Test dialog"));
  EXPECT_TRUE(title->IsVisible());
  // Not modal: the close button and no button strip, no grip.
  EXPECT_NE(pane.FindControl(CTN3ControlPane::kCloseId), nullptr);
  EXPECT_EQ(pane.FindControl(CTN3ControlPane::kOkId), nullptr);
  EXPECT_EQ(pane.GetWidget()->FindChildById(CTN3ControlPane::kGripId), nullptr);
  EXPECT_EQ(pane.GetWidget()->FindChildById(CTN3ControlPane::kButtonStripId), nullptr);
  // Found by id: the frame's own, the pane's own, those kept elsewhere.
  EXPECT_NE(pane.FindControl(CTN3ControlPane::kHeaderId), nullptr);
  EXPECT_EQ(pane.FindControl(kBodyButton)->GetWidget(), pane.GetWidget()->FindChildById(kBodyButton));
  EXPECT_EQ(pane.FindControl(99), &pane.other);
  EXPECT_EQ(pane.FindControl(98), nullptr);
  EXPECT_FALSE(pane.GetWidget()->FindChildById(CTN3ControlPane::kHeaderStripId)->IsVisible())
      << "an empty header strip is hidden";
}

TEST_F(ControlPaneTest, WithoutALayoutTheDialogBuildsNothingAndWithoutAHeaderItFails) {
  // A layout of -1 means no layout at all. The build still succeeds, but with no body and no
  // header, and the pane goes by the id of the shell.
  TestDialog& bare = Built(new TestDialog(-1));
  EXPECT_EQ(bare.GetBody(), nullptr);
  EXPECT_EQ(bare.FindControl(CTN3ControlPane::kHeaderId), nullptr);
  EXPECT_EQ(bare.GetPaneId(), CTN3ControlPane::kShellId);
  // A body layout that is missing.
  Built(new TestDialog(7399), kResultCreateFailed);
}

TEST_F(ControlPaneTest, AModalDialogAnswersEnterEscAndItsButtonsAndSwallowsOtherKeys) {
  const struct {
    int key;       // 0: a click of the button instead
    int button;
    int accepted;  // -1: nothing
  } cases[] = {
      {13, 0, CTN3ControlPane::kOkId},
      {27, 0, 0},
      {65, 0, -1},
      {0, CTN3ControlPane::kOkId, CTN3ControlPane::kOkId},
      {0, CTN3ControlPane::kCancelId, CTN3ControlPane::kCancelId},
  };
  for (const auto& c : cases) {
    TestDialog& pane = Built(new TestDialog(kBody, 1));
    EXPECT_EQ(pane.FindControl(CTN3ControlPane::kCloseId), nullptr);
    // The close widget is still part of the frame but hidden, and no control is bound to it.
    EXPECT_FALSE(pane.GetWidget()->FindChildById(CTN3ControlPane::kCloseId)->IsVisible());
    EXPECT_EQ(Height(pane), kHeaderHeight + kBodyHeight + kStripHeight);
    ASSERT_EQ(pane.Open(0, 1, 0, 0, nullptr), 0);
    bool taken = false;
    if (c.key)
      Key(pane, c.key, &taken);
    else
      Click(pane, c.button);
    // Clicks leave taken false, so only the key cases have to set it; 65 must be taken as well.
    EXPECT_TRUE(taken || !c.key) << c.key;
    if (c.accepted == -1) {
      EXPECT_TRUE(pane.accepted.empty());
      EXPECT_TRUE(pane.IsShown());
    } else {
      EXPECT_EQ(pane.accepted, std::vector<int>{c.accepted}) << c.key << " " << c.button;
      EXPECT_FALSE(pane.IsShown()) << "closed at once";
    }
    // Releases each dialog so that the next case starts with a pane of its own.
    manager.ReleasePane(&pane);
  }
}

TEST_F(ControlPaneTest, ADialogThatIsNotModalTakesNoKeysAndItsCloseButtonNeverAccepts) {
  TestDialog& pane = Built(new TestDialog());
  ASSERT_EQ(pane.Open(0, 1, 0, 0, nullptr), 0);
  // Starts as true so that the check sees Key clear it.
  bool taken = true;
  Key(pane, 13, &taken);
  EXPECT_FALSE(taken);
  Click(pane, CTN3ControlPane::kCloseId);
  EXPECT_TRUE(pane.accepted.empty());
  // Unlike a modal dialog, which is gone at once, this one is closed but stays shown until its
  // fade has run.
  EXPECT_FALSE(pane.IsOpen());
  EXPECT_TRUE(pane.IsShown()) << "it fades out";
  TicksFor(400, pane);
  EXPECT_FALSE(pane.IsShown());
}

TEST_F(ControlPaneTest, TheFirstLookDecidesWhetherTheFrameAndTheBasePaneReact) {
  // Both answers keep the click from the frame and the hooks, so OK neither records nor closes
  // anything. They differ in what OnMessage returns: 3 gives kResultHandled, 2 gives 0.
  for (int answer : {2, 3}) {
    TestDialog& pane = Built(new TestDialog(kBody, 1));
    ASSERT_EQ(pane.Open(0, 1, 0, 0, nullptr), 0);
    pane.interceptedCode = CTN3ControlPane::kMessageControlClicked;
    pane.interceptAnswer = answer;
    EXPECT_EQ(pane.OnMessage(CTN3ControlPane::kMessageControlClicked,
                             pane.FindControl(CTN3ControlPane::kOkId), 0, 1),
              answer == 3 ? kResultHandled : 0);
    EXPECT_TRUE(pane.clicked.empty()) << answer;
    EXPECT_TRUE(pane.accepted.empty()) << answer;
    EXPECT_TRUE(pane.IsShown());
    manager.ReleasePane(&pane);
  }
}

TEST_F(ControlPaneTest, TheTitleIsHiddenWhenUnsetAndMovedByTheOffsetString) {
  const struct {
    const char* title;
    const char* offset;
    bool visible;
    int moved;
  } cases[] = {
      {"Test dialog", "%%unset", true, 0}, {"Test dialog", "0", true, 0},
      {"Test dialog", "x", true, 0},       {"Test dialog", "3", true, 3},
      {"Test dialog", "-2", true, -2},     {"%%unset", "0", false, 0},
  };
  int top = -1;
  for (const auto& c : cases) {
    SetString(kBody, c.title);
    // String 294 holds the offset. Both strings are set before the build, which is when the title
    // is placed.
    SetString(294, c.offset);
    TestDialog& pane = Built(new TestDialog());
    CWidget* title = pane.GetWidget()->FindChildById(123011);
    // The first case sets the reference for the rest, so it has to be one without an offset.
    if (top == -1) top = title->GetFrame().top;
    EXPECT_EQ(title->IsVisible() != 0, c.visible) << c.title;
    EXPECT_EQ(title->GetFrame().top, top + c.moved) << c.offset;
    manager.ReleasePane(&pane);
  }
}

TEST_F(ControlPaneTest, HeaderControlsStandRightAlignedFromRightToLeftAndShowTheStrip) {
  TestDialog& pane = Built(new TestDialog());
  CWidget* strip = pane.GetWidget()->FindChildById(CTN3ControlPane::kHeaderStripId);
  for (int id : {kHeaderControl, kWideHeaderControl}) {
    // The buttons are not deleted here: once added they belong to the pane. The loose one below
    // can live on the stack because it has no widget and is not taken over.
    auto* control = new CTN2Button();
    ASSERT_EQ(control->Create(CWidget::CreateFromResource(id, nullptr, nullptr), &pane, 0, -1), 0);
    EXPECT_EQ(pane.AddHeaderControl(control), 0);
  }
  strip->SetVisible(1, 0);
  const CWidget* first = strip->FindChildById(kHeaderControl);
  const CWidget* second = strip->FindChildById(kWideHeaderControl);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The first control added stands 5 from the right edge and the next one ends where the first
  // begins, so later ones go further left.
  EXPECT_EQ(first->GetFrame().right, strip->GetWidth() - 5);
  EXPECT_EQ(second->GetFrame().right, first->GetFrame().left);
  EXPECT_EQ(second->GetWidth(), 30);
  // A control without a widget stays the caller's.
  CTN2Button loose;
  EXPECT_EQ(pane.AddHeaderControl(&loose), 0);
}

TEST_F(ControlPaneTest, AResizableDialogCountsItsGripAndAStripAboveIt) {
  TestDialog& pane = Built(new TestDialog(kBody, 1, 1));
  CWidget* grip = pane.GetWidget()->FindChildById(CTN3ControlPane::kGripId);
  CWidget* strip = pane.GetWidget()->FindChildById(CTN3ControlPane::kButtonStripId);
  ASSERT_NE(grip, nullptr);
  ASSERT_NE(strip, nullptr);
  // 28 + 120 + 40 + 10 = 198, with the grip lowest and the strip ending at 188.
  EXPECT_EQ(Height(pane), kHeaderHeight + kBodyHeight + kStripHeight + kGripHeight);
  EXPECT_EQ(grip->GetFrame().bottom, Height(pane));
  EXPECT_EQ(strip->GetFrame().bottom, grip->GetFrame().top);
  EXPECT_EQ(pane.FindControl(CTN3ControlPane::kGripId)->GetToolTipId(),
            CTN3ControlPane::kGripTipString);
  // A hidden body does not count.
  pane.GetBody()->SetVisible(0, 0);
  // Hiding the body does not change the height by itself here; the resize recounts the visible
  // parts: 28 + 40 + 10 = 78.
  pane.ResizeToContent(0);
  EXPECT_EQ(Height(pane), kHeaderHeight + kStripHeight + kGripHeight);
}

TEST_F(ControlPaneTest, AfterTheInterfaceClosedATintReachesNoFreedControl) {
  TestDialog& pane = Built(new TestDialog(kBody, 1, 1));
  // Makes sure there were controls, so that the count of 0 after the shutdown means something.
  ASSERT_GT(pane.m_controls.GetCount(), 0);
  // Shutting down frees the widgets while the pane object itself lives on, so the pane has to let
  // go of its controls and widgets to withstand the calls below.
  manager.ShutDown();
  EXPECT_EQ(pane.GetWidget(), nullptr);
  EXPECT_EQ(pane.m_controls.GetCount(), 0) << "the controls went before their widgets";
  EXPECT_EQ(pane.FindControl(CTN3ControlPane::kOkId), nullptr);
  const uint32_t tint = 0xFF336699u;
  EXPECT_EQ(pane.OnMessage(CTN3Pane::kMessageInterfaceTint, nullptr, PayloadOf(&tint), 1), 0);
  pane.ApplyTint(tint, 1);
}

// The header stands for the title bar: its right click opens the frame
// menu through the menu manager, and the menu's choice changes the frame as
// the base pane's does.
TEST_F(ControlPaneTest, TheHeadersRightClickOpensTheFrameMenuWhoseChoiceTheBasePaneCarriesOut) {
  // The test's layouts make a file of the first version, whose lists hold
  // no values: the menu is given as the shipped file has it.
  auto* frameMenu = new CTextList();
  frameMenu->SetId(CTN3Pane::kFrameMenuId);
  const char16_t* labels[] = {u"Reset Size and Angle", u"50%", u"75%", u"100%", u"150%",
                              u"200%", u"Random Tilt", u"Float", u"Dock"};
  // The values run on from kFrameMenuReset in the order of the labels, so the position of an entry
  // decides its command.
  for (int i = 0; i < 9; ++i) frameMenu->Add(labels[i], CTN3Pane::kFrameMenuReset + i);
  ASSERT_EQ(app.AddResource(kTextListPool, frameMenu), 0);
  CTN3MenuManager menus;
  manager.SetMenuManager(&menus);
  RegisterPaneFrameMenu();
  TestDialog& pane = Built(new TestDialog());
  // The answer is scripted before the click, since no user is there to pick from the menu; 1 is
  // the index of the entry, counted from zero.
  headless.GetMenus().ScriptChoice({1});  // "50%"
  pane.OnMessage(CTN3ControlPane::kMessageControlRightClicked,
                 pane.FindControl(CTN3ControlPane::kHeaderId), 0, 1);
  const auto asked = headless.GetMenus().GetAsked();
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_EQ(asked[0].items.size(), 9u);
  EXPECT_EQ(asked[0].items[1].label, u"50%");
  // The choice arrives through the message queue, and no message loop runs here, so the test takes
  // the menu messages out and hands them to the menu manager itself.
  platform::Message message;
  while (platform::PeekMessage(
      message, {0, platform::kMessageMenuClosed, platform::kMessageMenuCommand}, true)) {
    menus.OnMenuCommand(&message);
    menus.OnMenuClosed(&message);
  }
  // The entry "50%" has become a scale of 0.5 on the frame.
  EXPECT_FLOAT_EQ(pane.GetFrame()->GetScale(), 0.5f);
  // A right click elsewhere opens nothing.
  pane.OnMessage(CTN3ControlPane::kMessageControlRightClicked,
                 pane.FindControl(CTN3ControlPane::kCloseId), 0, 1);
  // Still the one menu from the header.
  EXPECT_EQ(headless.GetMenus().GetAsked().size(), 1u);
  // The opener and the manager's pointer outlive this test's local menus, so both are reset before
  // it goes out of scope.
  SetPaneFrameMenuOpener(nullptr);
  manager.SetMenuManager(nullptr);
}

}  // namespace

namespace {

// Presses, moves and releases scripted on the pane's own window.
class ControlPaneDragTest : public ControlPaneTest {
 protected:
  using Step = platform::headless::HeadlessBackend::InputStep;
  // The window point of the widget's local point.
  static tCPoint InWindow(CTN3Pane& pane, CWidget* widget, tCPoint point) {
    // Goes from the widget to the root and from there into the backdrop of the floating window.
    // The pane must be open, as both steps need its window.
    widget->LocalToRootPoint(point);
    dynamic_cast<CBackdrop*>(pane.GetFloatingWindow()->GetBackdrop())->ScreenToLocalPoint(point);
    return point;
  }
  // Offsets count from the start point, not from each other: {0, 10}, {0, 30} ends 30 below from.
  // The pointer first moves to the start and then presses, and the release comes at the last
  // offset. The loop runs until idle, so the results can be read on return.
  void Drag(CTN3Pane& pane, tCPoint from, const std::vector<tCPoint>& offsets) {
    auto* window = dynamic_cast<CWinWindow*>(pane.GetFloatingWindow());
    std::vector<Step> steps{Step::Move(from.x, from.y), Step::Button(0, true, from.x, from.y)};
    tCPoint last = from;
    for (const tCPoint offset : offsets) {
      last = {from.x + offset.x, from.y + offset.y};
      steps.push_back(Step::Move(last.x, last.y));
    }
    steps.push_back(Step::Button(0, false, last.x, last.y));
    headless.GetBackend().ScriptInput(window->GetHandle(), steps);
    platform::headless::RunUntilIdle(1000);
  }
};

TEST_F(ControlPaneDragTest, TheHeaderDragsTheFrameOnlyOnceThePointerLeavesSixPixels) {
  TestDialog& pane = Built(new TestDialog());
  ASSERT_EQ(pane.Open(0, 1, 0, 0, nullptr), 0);
  const tCRect start = pane.GetFloatingWindow()->GetScreenRect();
  const tCPoint header = InWindow(pane, pane.GetHeader(), {60, 10});
  // An offset of exactly 6 in each direction still counts as staying in place.
  Drag(pane, header, {{3, 2}, {6, -6}});
  EXPECT_EQ(pane.GetFloatingWindow()->GetScreenRect(), start) << "within the square";
  Drag(pane, header, {{5, 0}, {20, 10}, {40, 25}});
  const tCRect moved = pane.GetFloatingWindow()->GetScreenRect();
  // Once the drag has begun the whole way counts, including the pixels before it left the square:
  // the frame moves by 40 and 25, not by less.
  EXPECT_EQ(moved.left - start.left, 40);
  EXPECT_EQ(moved.top - start.top, 25);
}

TEST_F(ControlPaneDragTest, TheGripChangesTheBodyHeightButNeverBelowItsMinimum) {
  TestDialog& pane = Built(new TestDialog(kBody, 0, 1));
  ASSERT_EQ(pane.Open(0, 1, 0, 0, nullptr), 0);
  CWidget* grip = pane.GetWidget()->FindChildById(CTN3ControlPane::kGripId);
  // Not modal, so there is no button strip and only the header and the grip add to the body.
  const int others = kHeaderHeight + kGripHeight;
  // Four pixels change nothing.
  Drag(pane, InWindow(pane, grip, {50, 5}), {{0, 4}});
  EXPECT_EQ(pane.pressed, std::vector<int>{CTN3ControlPane::kGripId});
  EXPECT_EQ(pane.GetBody()->GetHeight(), kBodyHeight);
  // The grip moves with the bottom of the body, so its window point is worked out again for each
  // drag.
  Drag(pane, InWindow(pane, grip, {50, 5}), {{0, 10}, {0, 30}});
  EXPECT_EQ(pane.GetBody()->GetHeight(), kBodyHeight + 30);
  EXPECT_EQ(Height(pane), kBodyHeight + 30 + others);
  // Up to just above the minimum, then past it: the body keeps the last
  // height at or above 100.
  Drag(pane, InWindow(pane, grip, {50, 5}), {{0, -48}});
  // 150 - 48 = 102, just above the minimum of 100.
  EXPECT_EQ(pane.GetBody()->GetHeight(), 102);
  Drag(pane, InWindow(pane, grip, {50, 5}), {{0, -200}});
  EXPECT_EQ(pane.m_minBodyHeight, 100);
  // 102 - 200 is below the minimum, so the step is refused as a whole; the body is not set to 100.
  EXPECT_EQ(pane.GetBody()->GetHeight(), 102);
  EXPECT_EQ(Height(pane), 102 + others);
}

// Each jump takes the pointer past the bottom of the pane's window as it
// was before the jump: the body still follows the whole drag.
TEST_F(ControlPaneDragTest, TheGripFollowsJumpsPastTheBottomOfThePanesWindow) {
  TestDialog& pane = Built(new TestDialog(kBody, 0, 1));
  ASSERT_EQ(pane.Open(0, 1, 0, 0, nullptr), 0);
  CWidget* grip = pane.GetWidget()->FindChildById(CTN3ControlPane::kGripId);
  const tCPoint from = InWindow(pane, grip, {50, 5});
  const tCRect window = pane.GetFloatingWindow()->GetScreenRect();
  const int windowHeight = window.bottom - window.top;
  // Less than 80 lies between the press and the bottom of the window, so the first jump of 80
  // surely leaves it. The window then grows by 80 and the next jump leaves it again.
  ASSERT_LT(windowHeight - from.y, 80);
  Drag(pane, from, {{0, 80}, {0, 160}, {0, 240}, {0, 320}});
  // 120 + 320 = 440: no part of the four jumps is lost.
  EXPECT_EQ(pane.GetBody()->GetHeight(), kBodyHeight + 320);
  const tCRect grown = pane.GetFloatingWindow()->GetScreenRect();
  EXPECT_EQ(grown.bottom - grown.top, windowHeight + 320);
}

}  // namespace
