/*
 * Checks where PlaceOnScreen puts a pane: centred on the main window, at a point but kept inside
 * the work area, on the second monitor, or inside a backdrop. The fixture sets up two headless
 * monitors and a main window, and WindowPane adds a pane alone in a second window. Those tests
 * place the pane, present it so that the pending move is carried out, and then read the window's
 * rectangle. The last two tests read the pane's own frame instead.
 */
#include <gtest/gtest.h>

#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/PanePlacement.h"
#include "platform/Monitors.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/widgets/XFormTesting.h"

namespace {

// The work area is the monitor less 40 rows at the bottom, so 1080 rows leave 1040 and 1024 leave
// 984.
platform::MonitorInfo Monitor(int left, int top, int right, int bottom, bool primary) {
  return {{left, top, right, bottom}, {left, top, right, bottom - 40}, primary};
}

class PanePlacing : public ::testing::Test {
 protected:
  void SetUp() override {
    headless.GetBackend().SetMonitors(
        {Monitor(0, 0, 1920, 1080, true), Monitor(1920, 0, 3200, 1024, false)});
    ASSERT_EQ(app.CreateMainWindowSized(nullptr, -1, 400, 300, "Main", 1), 0);
    GetMainWindow()->SetPosition(100, 100, false);
    mainBackdrop = dynamic_cast<CBackdrop*>(GetMainWindow()->GetBackdrop());
    ASSERT_NE(mainBackdrop, nullptr);
  }
  void TearDown() override {
    // Only tests that called WindowPane have a second window, hence the null check.
    if (tool) tool->Destroy();
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
  }

  // A pane alone in a window of its own.
  CXFormWidget* WindowPane(int width, int height) {
    tool = new CWinWindow();
    // A pane's frame is about 5 pixels larger than its content each way, so 10 extra pixels hold
    // it.
    EXPECT_TRUE(tool->Create(width + 10, height + 10, tCString(u"Pane"), -1));
    auto* backdrop = dynamic_cast<CBackdrop*>(tool->GetBackdrop());
    EXPECT_NE(backdrop, nullptr);
    backdrop->SetSystemFrame(0, 0);
    CXFormWidget* pane = AddPane(backdrop, width, height, {0, 0});
    pane->SetWindowMode(1, 0);
    return pane;
  }

  // The pane's window after the pending move.
  tCRect WindowOf(CXFormWidget* pane) {
    pane->Present();
    return PaneWindowRect(tool);
  }

  // Declared before the app, the platform is constructed first and destroyed last, so it outlives
  // the app.
  platform::headless::HeadlessPlatform headless;
  CApp app;
  CBackdrop* mainBackdrop = nullptr;
  CWinWindow* tool = nullptr;
};

TEST_F(PanePlacing, ADialogCentredOnTheMainWindowKeepsItsCentreThereEvenWhenLarger) {
  // Here the centre is near (900, 550), which leaves a 600 by 500 pane clear of the work area's
  // edges. At (100, 100) the pane would run into the top left corner of the monitor and be no test
  // of pure centring.
  GetMainWindow()->SetPosition(700, 400, false);
  CXFormWidget* pane = WindowPane(600, 500);
  PanePlacement placement;
  placement.Clear();
  placement.xCentre = placement.yCentre = 1;
  ASSERT_EQ(pane->PlaceOnScreen(placement, kPlacementMainWindow, 1), 0);
  const tCRect shown = WindowOf(pane);
  const tCRect main = PaneWindowRect(GetMainWindow());
  EXPECT_NEAR(shown.Centre().x, main.Centre().x, 1);
  EXPECT_NEAR(shown.Centre().y, main.Centre().y, 1);
  EXPECT_LT(shown.left, main.left);
}

TEST_F(PanePlacing, APopupAtThePointerIsKeptInsideItsMonitorsWorkArea) {
  CXFormWidget* pane = WindowPane(200, 100);
  PanePlacement placement;
  placement.Clear();
  // The point names the pane's centre. With a width of about 205 the right edge would fall near
  // 2002, so the pane is pushed back to end at 1920.
  placement.x = 1900;
  placement.y = 500;
  pane->PlaceOnScreen(placement, kPlacementMonitorAtPoint, 1);
  tCRect shown = WindowOf(pane);
  EXPECT_EQ(shown.right, 1920);
  EXPECT_NEAR(shown.Centre().y, 500, 1);
  // Beyond both edges of the second monitor at once, the left edge wins.
  CXFormWidget* wide = pane;
  // The second monitor is 1280 wide, so 1400 cannot fit and one edge has to give way.
  wide->ResizeContent(1400, 100, 0);
  placement.x = 2500;
  wide->PlaceOnScreen(placement, kPlacementMonitorAtPoint, 1);
  shown = WindowOf(wide);
  EXPECT_EQ(shown.left, 1920);
}

TEST_F(PanePlacing, TheSecondMonitorIsTheFirstThatIsNotPrimaryElseThePrimary) {
  CXFormWidget* pane = WindowPane(100, 100);
  PanePlacement placement;
  placement.Clear();
  placement.xCentre = placement.yCentre = 1;
  pane->PlaceOnScreen(placement, kPlacementSecondMonitor, 1);
  tCRect shown = WindowOf(pane);
  EXPECT_NEAR(shown.Centre().x, (1920 + 3200) / 2, 1);
  EXPECT_NEAR(shown.Centre().y, 984 / 2, 1);

  // The monitors are looked up again at the next placement, which now falls back to the primary:
  // half of 1920 by 1040 is (960, 520).
  headless.GetBackend().SetMonitors({Monitor(0, 0, 1920, 1080, true)});
  pane->PlaceOnScreen(placement, kPlacementSecondMonitor, 1);
  shown = WindowOf(pane);
  EXPECT_NEAR(shown.Centre().x, 960, 1);
  EXPECT_NEAR(shown.Centre().y, 520, 1);
}

TEST_F(PanePlacing, InsideTheMainWindowAPaneIsPlacedAndKeptInItsBackdrop) {
  CXFormWidget* pane = AddPane(mainBackdrop, 100, 60, {50, 50});
  PanePlacement placement;
  placement.Clear();
  // A fraction of 1 puts the centre on the backdrop's right edge at 400, and keeping the pane
  // inside then moves its right edge there. Vertically, 10 from the far edge of 300 is 290, less
  // the pane's height.
  placement.x = 1.0f;
  placement.xFraction = 1;
  placement.y = 10;
  placement.yFromFarEdge = 1;
  placement.yAlignFar = 1;
  pane->PlaceOnScreen(placement, kPlacementMainWindow, 0);
  EXPECT_EQ(pane->GetFrame().right, 400);
  // Aligning the far edge takes the whole height off the centre.
  EXPECT_NEAR(pane->GetFrame().Centre().y, 300 - 10 - pane->GetHeight(), 1);
}

TEST_F(PanePlacing, APaneWithoutParentIgnoresCentring) {
  CXFormWidget pane;
  pane.SetContentSizeDefault(50, 50, 0);
  const tCRect before = pane.GetFrame();
  const tCPointF centre = pane.GetOffset();
  PanePlacement placement;
  placement.Clear();
  // With no parent to centre on, the call still returns 0 and leaves both the frame and the offset
  // alone.
  placement.xCentre = 1;
  EXPECT_EQ(pane.PlaceOnScreen(placement, kPlacementMainWindow, 1), 0);
  EXPECT_EQ(pane.GetFrame(), before);
  EXPECT_EQ(pane.GetOffset(), centre);
}

}  // namespace
