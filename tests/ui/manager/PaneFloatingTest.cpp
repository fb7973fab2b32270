// A pane torn off into its own window and docked back, kept on its
// monitor, dragged by its grip and changed by its frame menu.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetEvents.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/Monitors.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/ui/manager/PaneFrameTesting.h"
#include "ui/manager/PaneTilt.h"

namespace {

// A dock host that notes what it hears and answers as told.
class Host : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t, int) override {
    heard.push_back(code);
    from = sender;
    // A nonzero answer to the dock message refuses the pane; zero accepts it.
    return answer;
  }
  std::vector<uint32_t> heard;
  tCCmdTarget* from = nullptr;
  int answer = 0;
};

// A pane that keeps its own frame menu and answers the start of a drag as
// told.
class DraggedPane : public CountingPane {
 public:
  // CountingPane records menu choices instead of acting on them, so the call goes straight to
  // CTN3Pane to get the real menu behaviour.
  int HandleFrameMenu(int menu, int item) override { return CTN3Pane::HandleFrameMenu(menu, item); }
  int OnDragStart(CWidget*, tCPoint) override { return dragStartAnswer; }
  void OnTransformChanged() override { ++transformChanges; }
  void OnFloated() override { ++floated; }
  void OnDocked(tCCmdTarget*, CWidget*) override { ++docked; }

  using CTN3Pane::m_panelScale;
  using CTN3Pane::m_pinned;

  int dragStartAnswer = 0;
  int transformChanges = 0;
  int floated = 0;
  int docked = 0;
};

platform::MonitorInfo Monitor(platform::WindowRect whole, platform::WindowRect work, bool primary) {
  platform::MonitorInfo monitor;
  monitor.whole = whole;
  monitor.work = work;
  monitor.primary = primary;
  return monitor;
}

class PaneFloatingTest : public PaneFrameTest {
 protected:
  void SetUp() override {
    PaneFrameTest::SetUp();
    // Side by side; the second has a task bar along its top.
    headless.GetBackend().SetMonitors({Monitor({0, 0, 800, 600}, {0, 0, 800, 560}, true),
                                       Monitor({800, 0, 1824, 768}, {800, 40, 1824, 768}, false)});
  }
  void TearDown() override {
    // Hold only presses keys, so they are released here; a key left down would turn the next
    // test's plain drag into a scaling, a turn or a reset.
    for (int key : {platform::kKeyMenu, platform::kKeyControl, platform::kKeyShift})
      headless.GetBackend().InjectKey(0, key, false);
    tCCmdTarget::SetBackdropTarget(nullptr);
    PaneFrameTest::TearDown();
  }

  // The argument of Built chooses the start: true gives a pane docked in the backdrop, false one
  // in a window of its own.
  DraggedPane& Docked() { return Built<DraggedPane>(true); }

  CWinWindow* WindowOf(CTN3Pane& pane) {
    // Gives null for a docked pane, as it has no floating window to cast.
    return dynamic_cast<CWinWindow*>(pane.GetFloatingWindow());
  }

  // One drag of the grip by its events, the keys held at the press.
  void DragGrip(CTN3Pane& pane, tCPoint from, tCPoint to) {
    CWidget* grip = pane.GetGrip();
    CWidget* handled = nullptr;
    // The pane travels as an integer, as a drag handler's user value would. The press writes the
    // widget that took it into handled, and the same variable then goes through the move and the
    // end, so the three calls have to stay in this order.
    EXPECT_EQ(
        CTN3Pane::OnDragEvent(reinterpret_cast<intptr_t>(&pane), grip, &handled, from, kPhaseBegin),
        0);
    EXPECT_EQ(handled, grip) << "the press is taken";
    CTN3Pane::OnDragEvent(reinterpret_cast<intptr_t>(&pane), grip, &handled, to, kPhaseContinue);
    CTN3Pane::OnDragEvent(reinterpret_cast<intptr_t>(&pane), grip, &handled, to, kPhaseEnd);
  }
  void Hold(int key) { headless.GetBackend().InjectKey(0, key, true); }
};

TEST_F(PaneFloatingTest, ADockedPaneFloatsIntoItsOwnWindowAndDocksBack) {
  DraggedPane& pane = Docked();
  Host host;
  pane.SetDockHost(&host);
  ASSERT_EQ(pane.Float(1), 0);
  CWinWindow* window = WindowOf(pane);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(pane.GetFrame()->GetParent(), dynamic_cast<CBackdrop*>(window->GetBackdrop()))
      << "alone in its window";
  EXPECT_EQ(pane.GetFrame()->GetWindowMode(), 1);
  // An index of -1 shows that the frame has left the main backdrop and is not shown in two places.
  EXPECT_EQ(backdrop.IndexOfChild(pane.GetFrame()), -1);
  EXPECT_EQ(host.heard, std::vector<uint32_t>{CTN3Pane::kMessagePaneFloated});
  EXPECT_EQ(host.from, &pane);
  EXPECT_EQ(pane.GetDockHost(), nullptr);
  EXPECT_EQ(pane.floated, 1);
  EXPECT_EQ(platform::IsWindowVisible(window->GetHandle()), true);

  // Floating again changes nothing.
  ASSERT_EQ(pane.Float(1), 0);
  EXPECT_EQ(WindowOf(pane), window);
  EXPECT_EQ(pane.floated, 1);

  // Counted while the pane floats, so its own window is included and docking must bring the number
  // down by exactly one.
  const int windows = headless.GetBackend().GetWindowCount();
  // An eighth of a turn is set while floating, where turning is allowed, so that the dock has
  // something to set back to upright.
  pane.GetFrame()->SetRotation(0.125f, 1, 1, 0);
  ASSERT_EQ(pane.Dock(&host, &backdrop, 1), 0);
  EXPECT_EQ(pane.GetFloatingWindow(), nullptr);
  EXPECT_EQ(pane.GetFrame()->GetParent(), &backdrop);
  EXPECT_EQ(pane.GetFrame()->GetWindowMode(), 0);
  EXPECT_EQ(pane.GetFrame()->GetRotation(), 0.0f) << "a docked frame stands upright";
  EXPECT_EQ(headless.GetBackend().GetWindowCount(), windows - 1) << "the window is gone";
  EXPECT_EQ(host.heard,
            (std::vector<uint32_t>{CTN3Pane::kMessagePaneFloated, CTN3Pane::kMessagePaneDocked}));
  EXPECT_EQ(pane.GetDockHost(), &host);
  EXPECT_EQ(pane.docked, 1);

  // Docking a docked pane changes nothing.
  ASSERT_EQ(pane.Dock(&host, &backdrop, 1), 0);
  EXPECT_EQ(pane.docked, 1);
  EXPECT_EQ(host.heard.size(), 2u);
}

TEST_F(PaneFloatingTest, DockingNeedsAHostAndAParentOtherThanTheFramesOwn) {
  DraggedPane& pane = Built<DraggedPane>(false);
  Host host;
  CWidget* frameParent = pane.GetFrame()->GetParent();
  ASSERT_NE(frameParent, nullptr);
  // Each of the three calls breaks one condition: no host, no new parent, or the parent the frame
  // already has. The pane must go on floating, and the host must not even be asked.
  pane.Dock(nullptr, &backdrop, 1);
  pane.Dock(&host, nullptr, 1);
  pane.Dock(&host, frameParent, 1);
  EXPECT_NE(pane.GetFloatingWindow(), nullptr);
  EXPECT_EQ(pane.docked, 0);
  EXPECT_TRUE(host.heard.empty());
}

TEST_F(PaneFloatingTest, AHostRefusingTheDockKeepsTheFrameButIsNotItsHost) {
  DraggedPane& pane = Built<DraggedPane>(false);
  Host host;
  // The refusal comes after the frame has moved: Dock still returns 0, the window is gone and the
  // frame stays in the backdrop, but the host is not recorded.
  host.answer = 7;
  ASSERT_EQ(pane.Dock(&host, &backdrop, 1), 0);
  EXPECT_EQ(pane.GetFrame()->GetParent(), &backdrop);
  EXPECT_EQ(pane.GetFloatingWindow(), nullptr);
  EXPECT_EQ(pane.GetDockHost(), nullptr);
}

// The window's client rectangle against the work area of the monitor it
// lies mostly on.
TEST_F(PaneFloatingTest, KeepOnScreenShiftsAFloatingWindowIntoItsMonitorsWorkArea) {
  DraggedPane& pane = Built<DraggedPane>(false);
  CWinWindow* window = WindowOf(pane);
  ASSERT_NE(window, nullptr);
  // The size is read from the window, as the expected corners depend on it. The second case shifts
  // only a window wider than 100 pixels: at x 700 a narrower one would end before 800 and stay
  // where it is.
  const int width = window->GetScreenRect().Size().x;
  const int height = window->GetScreenRect().Size().y;
  ASSERT_GT(width, 0);
  const struct {
    tCPoint at;
    tCPoint kept;
  } cases[] = {
      {{100, 100}, {100, 100}},                     // inside: stays
      {{700, 100}, {800 - width, 100}},             // past the first one's right
      {{-30, 580}, {0, 560 - height}},              // off the first one's left and bottom
      {{1200, 10}, {1200, 40}},                     // under the second one's task bar
      {{1800, 740}, {1824 - width, 768 - height}},  // past the second one's corner
  };
  for (const auto& c : cases) {
    window->SetPosition(c.at.x, c.at.y, false);
    ASSERT_EQ(pane.KeepOnScreen(0), 0);
    EXPECT_EQ(window->GetScreenRect().TopLeft(), c.kept) << c.at.x << ", " << c.at.y;
  }
}

TEST_F(PaneFloatingTest, AWindowLargerThanTheAreaKeepsItsTopLeftCorner) {
  // A work area of 100 by 60 cannot hold the window, so its right and bottom edges have to stick
  // out. The left and top limits win over the other two, which gives (0, 0) from (-20, 30).
  headless.GetBackend().SetMonitors({Monitor({0, 0, 100, 60}, {0, 0, 100, 60}, true)});
  DraggedPane& pane = Built<DraggedPane>(false);
  CWinWindow* window = WindowOf(pane);
  window->SetPosition(-20, 30, false);
  pane.KeepOnScreen(0);
  EXPECT_EQ(window->GetScreenRect().TopLeft(), tCPoint(0, 0));
}

TEST_F(PaneFloatingTest, ADockedPaneIsNotKeptOnScreen) {
  DraggedPane& pane = Docked();
  // The point lies far outside both monitors, so any correction would show. A docked frame's
  // offset is a place within its parent and is not measured against the screen.
  pane.GetFrame()->SetCentre(tCPointF(-500.0f, -500.0f), 1, 0);
  pane.KeepOnScreen(1);
  EXPECT_EQ(pane.GetFrame()->GetOffset(), tCPointF(-500.0f, -500.0f));
}

TEST_F(PaneFloatingTest, ScalingAFloatingPaneByThePanelMessageKeepsItOnScreen) {
  DraggedPane& pane = Built<DraggedPane>(false);
  CWinWindow* window = WindowOf(pane);
  // From (700, 480) there are only 100 by 80 pixels left to the corner of the work area at (800,
  // 560), so doubling the scale pushes the window over it unless the message also brings it back.
  window->SetPosition(700, 480, false);
  float scale = 2.0f;
  pane.OnMessage(CTN3Pane::kMessagePanelScale, nullptr, PayloadOf(&scale), 1);
  EXPECT_FLOAT_EQ(pane.GetFrame()->GetScale(), 2.0f);
  const tCRect rect = window->GetScreenRect();
  EXPECT_LE(rect.right, 800);
  EXPECT_LE(rect.bottom, 560);
}

TEST_F(PaneFloatingTest, APlainDragMovesADockedFrameByThePointersWay) {
  DraggedPane& pane = Docked();
  const tCPointF before = pane.GetFrame()->GetOffset();
  DragGrip(pane, {10, 10}, {40, 30});
  // The pointer goes from (10, 10) to (40, 30), and the frame moves by the difference, 30 and 20.
  EXPECT_EQ(pane.GetFrame()->GetOffset(), before + tCPointF(30.0f, 20.0f));
}

TEST_F(PaneFloatingTest, APinnedDockedPaneIsNotDragged) {
  DraggedPane& pane = Docked();
  pane.m_pinned = 1;
  const tCPointF before = pane.GetFrame()->GetOffset();
  DragGrip(pane, {10, 10}, {40, 30});
  EXPECT_EQ(pane.GetFrame()->GetOffset(), before);
}

TEST_F(PaneFloatingTest, ADragStartTheHookTakesMovesNothing) {
  DraggedPane& pane = Docked();
  // DragGrip still expects the press to count as taken by the grip; the hook's answer only keeps
  // the move that follows from shifting the frame.
  pane.dragStartAnswer = kResultHandled;
  const tCPointF before = pane.GetFrame()->GetOffset();
  DragGrip(pane, {10, 10}, {40, 30});
  EXPECT_EQ(pane.GetFrame()->GetOffset(), before);
}

TEST_F(PaneFloatingTest, ShiftAtThePressResetsScaleAndRotationAndMovesNothing) {
  DraggedPane& pane = Docked();
  pane.GetFrame()->SetScale(1.5f, 1, 0, 0);
  pane.GetFrame()->SetRotation(0.1f, 1, 1, 0);
  const tCPointF before = pane.GetFrame()->GetOffset();
  Hold(platform::kKeyShift);
  DragGrip(pane, {10, 10}, {40, 30});
  // The reset goes to the pane's panel scale, not to a fixed 1, and both values change under a
  // single call of the hook. The pointer's way of 30 and 20 pixels must leave the offset within
  // half a pixel.
  EXPECT_FLOAT_EQ(pane.GetFrame()->GetScale(), pane.m_panelScale);
  EXPECT_EQ(pane.GetFrame()->GetRotation(), 0.0f);
  EXPECT_EQ(pane.transformChanges, 1);
  EXPECT_NEAR(pane.GetFrame()->GetOffset().x, before.x, 0.5f);
  EXPECT_NEAR(pane.GetFrame()->GetOffset().y, before.y, 0.5f);
}

// The frame's anchor is its centre; the grip is pressed right of it.
TEST_F(PaneFloatingTest, ACtrlDragScalesByThePointersDistanceWithinAQuarterAndTwice) {
  // The scale is the pointer's distance from the centre over its distance at the press, which is
  // 40 with the centre at x 60. So 120 gives 60/40 = 1.5, 200 gives 140/40 = 3.5 and is cut to 2,
  // and 65 gives 5/40 = 0.125 and is raised to 0.25.
  const struct {
    int toX;
    float scale;
  } cases[] = {{120, 1.5f}, {100, 1.0f}, {200, 2.0f}, {65, 0.25f}};
  for (const auto& c : cases) {
    // A new pane for each case, since a drag starts from the scale the frame already has.
    DraggedPane& pane = Docked();
    Hold(platform::kKeyControl);
    // The grip's point (100, 40) lies 40 pixels right of the frame's centre.
    DragGrip(pane, {100, 40}, {c.toX, 40});
    EXPECT_NEAR(pane.GetFrame()->GetScale(), c.scale, 0.01f) << c.toX;
    EXPECT_EQ(pane.transformChanges, 1);
  }
}

TEST_F(PaneFloatingTest, AnAltDragTurnsAndWithShiftInTwentyFourthsOfATurn) {
  DraggedPane& pane = Docked();
  Hold(platform::kKeyMenu);
  // From right of the centre to a little below that: a small turn.
  DragGrip(pane, {100, 40}, {100, 45});
  const float free = pane.GetFrame()->GetRotation();
  EXPECT_GT(free, 0.0f);
  // Five pixels down at 40 from the centre is about 7.1 degrees, or 0.02 of a turn. Times 24 that
  // is roughly 0.48, not a whole step, so this drag was not snapped.
  EXPECT_NE(std::fmod(free * 24.0f, 1.0f), 0.0f);

  // Alt is still held from above. Together with it Shift snaps the turn to steps of 15 degrees
  // instead of resetting the frame, as it does alone.
  Hold(platform::kKeyShift);
  // Twelve pixels down is about 16.7 degrees, more than one whole step, so rounding cannot bring
  // the turn back to zero.
  DragGrip(pane, {100, 40}, {100, 52});
  const float snapped = pane.GetFrame()->GetRotation() * 24.0f;
  EXPECT_NEAR(snapped, std::round(snapped), 1e-3f);
  EXPECT_GT(pane.GetFrame()->GetRotation(), 0.0f);
}

TEST_F(PaneFloatingTest, APlainDragOfAFloatingPaneMovesItsWindow) {
  DraggedPane& pane = Built<DraggedPane>(false);
  CWinWindow* window = WindowOf(pane);
  window->SetPosition(200, 150, false);
  const tCPoint before = window->GetScreenRect().TopLeft();
  DragGrip(pane, {10, 10}, {35, 22});
  // The way from (10, 10) to (35, 22) is 25 and 12, and it is the window on the screen that moves
  // by it.
  EXPECT_EQ(window->GetScreenRect().TopLeft(), before + tCPoint(25, 12));
}

// The drag's end reaches the pane through the interface; here the pane
// docks itself then, from inside its window's own procedure, as the pods
// dock a pane dropped on them. The window stays until that has returned.
class SelfDockingPane : public DraggedPane {
 public:
  int OnUIMessage(uint32_t code, tCCmdTarget*, int64_t, int) override {
    // The window is checked first, so a pane that is already docked does not try it again on a
    // later message.
    if (code == kNotifyWindowDragEnd && GetFloatingWindow()) Dock(host, parent, 1);
    return 0;
  }
  tCCmdTarget* host = nullptr;
  CWidget* parent = nullptr;
};

// By the grip's own press (a modal drag) and by drag events, as the dialog
// frame and the pods drive them.
TEST_F(PaneFloatingTest, DockingAtTheEndOfItsWindowsDragClosesTheWindowAfterItsProcedure) {
  // This sends what the backdrop reports to the manager, which passes the drag's end on to its
  // panes. TearDown clears it again.
  tCCmdTarget::SetBackdropTarget(&manager);
  for (const bool byEvents : {false, true}) {
    SelfDockingPane& pane = Built<SelfDockingPane>(false);
    Host host;
    pane.host = &host;
    pane.parent = &backdrop;
    ASSERT_EQ(pane.Open(0, 0, 0, 0, nullptr), 0);
    CWinWindow* window = WindowOf(pane);
    ASSERT_NE(window, nullptr);
    // The test's grip is a bare widget: it takes every kind of event.
    pane.GetGrip()->EnableEvents(~WidgetEventMask{0}, 0);
    if (byEvents)
      pane.GetGrip()->SetDragHandler(CTN3Pane::OnDragEvent, reinterpret_cast<intptr_t>(&pane));
    // Taken after the pane has its window, so the final count has to be one lower.
    const int windows = headless.GetBackend().GetWindowCount();
    const platform::WindowHandle handle = window->GetHandle();
    // A press and release on the grip below the title bar.
    headless.GetBackend().InjectMouseButton(handle, 0, true, 60, 60);
    headless.GetBackend().InjectMouseButton(handle, 0, false, 60, 60);
    platform::headless::RunUntilIdle(100);
    EXPECT_EQ(pane.GetFrame()->GetParent(), &backdrop) << "the pane docked " << byEvents;
    EXPECT_EQ(pane.GetDockHost(), &host);
    EXPECT_EQ(pane.GetFloatingWindow(), nullptr);
    // Docking detaches and hides the window at once, but the object is only set aside, because its
    // procedure is still on the stack at that moment. DeleteClosedPanes destroys it once the
    // messages have been run.
    EXPECT_EQ(manager.GetRetiredWindowCount(), 1) << "its window waits";
    EXPECT_FALSE(platform::IsWindowVisible(handle));
    manager.DeleteClosedPanes();
    EXPECT_EQ(manager.GetRetiredWindowCount(), 0);
    EXPECT_EQ(headless.GetBackend().GetWindowCount(), windows - 1);
  }
}

TEST_F(PaneFloatingTest, TheFrameMenuScalesResetsTiltsFloatsAndDocks) {
  DraggedPane& pane = Built<DraggedPane>(false);
  const auto choose = [&](int item) {
    // The menu's id travels in the sender argument, cast to a pointer that points at nothing, so a
    // handler has to read it as a number for this message. The chosen item is the payload.
    return pane.OnMessage(CTN3Pane::kMessageMenuChoice,
                          reinterpret_cast<tCCmdTarget*>(intptr_t{CTN3Pane::kFrameMenuId}), item,
                          1);
  };
  const struct {
    // The five scale items have consecutive numbers from the half scale on, and the names are used
    // only for the first and the last.
    int item;
    float scale;
  } scales[] = {{CTN3Pane::kFrameMenuHalfScale, 0.5f},
                {CTN3Pane::kFrameMenuHalfScale + 1, 0.75f},
                {CTN3Pane::kFrameMenuHalfScale + 2, 1.0f},
                {CTN3Pane::kFrameMenuHalfScale + 3, 1.5f},
                {CTN3Pane::kFrameMenuDoubleScale, 2.0f}};
  for (const auto& c : scales) {
    EXPECT_EQ(choose(c.item), kResultHandled);
    EXPECT_FLOAT_EQ(pane.GetFrame()->GetScale(), c.scale) << c.item;
  }
  EXPECT_EQ(pane.transformChanges, 5);

  EXPECT_EQ(choose(CTN3Pane::kFrameMenuRandomTilt), kResultHandled);
  const float tilt = pane.GetFrame()->GetRotation();
  // Rotations are kept as a part of a turn from 0 to 1, so a tilt to the other side shows as 0.95
  // or more: minus a fiftieth is 0.98.
  EXPECT_TRUE(tilt <= 0.05f || tilt >= 0.95f) << tilt;
  EXPECT_EQ(choose(CTN3Pane::kFrameMenuReset), kResultHandled);
  EXPECT_FLOAT_EQ(pane.GetFrame()->GetScale(), pane.m_panelScale);
  EXPECT_EQ(pane.GetFrame()->GetRotation(), 0.0f);

  // A choice that does not apply to the pane's present state answers 0 and changes nothing;
  // kResultHandled means it was carried out.
  EXPECT_EQ(choose(CTN3Pane::kFrameMenuFloat), 0) << "already floating";
  EXPECT_EQ(choose(CTN3Pane::kFrameMenuDock), kResultHandled);
  EXPECT_EQ(pane.GetFrame()->GetParent(), &backdrop) << "docked into the main backdrop";
  // Docking from the menu has no pod to go to, so the manager itself becomes the host.
  EXPECT_EQ(pane.GetDockHost(), &manager);
  EXPECT_EQ(choose(CTN3Pane::kFrameMenuDock), 0) << "already docked";
  EXPECT_EQ(choose(CTN3Pane::kFrameMenuFloat), kResultHandled);
  EXPECT_NE(pane.GetFloatingWindow(), nullptr);
  EXPECT_EQ(pane.GetDockHost(), nullptr);

  // Another menu's choice goes to the pane's own hook.
  EXPECT_EQ(pane.OnMessage(CTN3Pane::kMessageMenuChoice,
                           reinterpret_cast<tCCmdTarget*>(intptr_t{4242}), 1, 1),
            0);
}

TEST(PaneTiltTest, TheRandomTiltStaysWithinATwentiethOfATurnOfUpright) {
  // The seeds include zero, small values and the largest one, so that overflow in the mixing would
  // show as a tilt outside the two bands.
  for (uint32_t seed : {0u, 1u, 0x7FFFu, 0x12345678u, 0x9E3779B9u, 0xFFFFFFFFu}) {
    const float tilt = RandomTilt(seed);
    EXPECT_TRUE((tilt >= 0.0f && tilt <= 0.05f) || (tilt >= 0.95f && tilt <= 1.0f)) << seed;
  }
}

}  // namespace
