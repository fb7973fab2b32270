// The program itself, run on the headless display: the main window changes
// size, and the tool picker and the colour picker stand 10 pixels in from
// its new bottom corners, as they do after a plain resize also when the
// window changed while clear-canvas mode or another pane's solo hid them.
#include <gtest/gtest.h>

#include "app/DWKApp.h"
#include "framework/app/TickDemand.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/XFormWidget.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PanelState.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PodManager.h"

namespace {

constexpr uint32_t kToggleClearCanvas = 0xB2DFA0A6u;
constexpr int kMargin = 10;
constexpr int kTickLimit = 300;
constexpr int kSettle = 5;

enum class Hidden { kNot, kClearCanvas, kSolo };

struct SResizeCase {
  const char* name;
  Hidden hidden;
  int width;
  int height;
};

// TickHook walks through four phases: hide the panes, resize, show them again, read the result.
// The phase is counted up as each one runs, so a complete run ends at 4, which the test asks for
// before it looks at the frames.
class ResizingApp : public CDWKApp {
 public:
  ResizingApp(platform::headless::HeadlessPlatform& headless, const SResizeCase& resize)
      : m_headless(headless), m_case(resize) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (++ticks >= kTickLimit) RequestQuit();
    // The first phase waits until both pickers are shown, not floating and done with their
    // transitions, so that the resize starts from panes at rest. If they never get there, the
    // limit of 300 ticks ends the run with phase at 0.
    if (phase == 0 &&
        !(Settled(CTN3PodManager::kToolPickerPane) && Settled(CTN3PodManager::kColourPickerPane)))
      return result;
    // Four ticks are let go by and the fifth runs the phase, which gives the interface time to
    // carry out the phase before.
    if (++waited < kSettle) return result;
    waited = 0;
    switch (phase++) {
      case 0:
        Hide(true);
        break;
      case 1:
        GetMainBackdrop()->SetSize(static_cast<float>(m_case.width),
                                   static_cast<float>(m_case.height), 1);
        break;
      case 2:
        Hide(false);
        break;
      case 3:
        // With nothing hidden both of these should hold anyway; in the other cases they show that
        // clear-canvas mode and the solo are over when the frames are read.
        cleared = GetUIManager()->GetPanelStateManager().GetClearCanvas();
        soloEnded = GetUIManager()->GetPanelStateManager().GetSoloPane() == nullptr;
        toolPicker = FrameOf(CTN3PodManager::kToolPickerPane);
        colourPicker = FrameOf(CTN3PodManager::kColourPickerPane);
        QuitWithoutSaving(*this);
        break;
    }
    return result;
  }

  int ticks = 0;
  int phase = 0;
  int waited = 0;
  int cleared = -1;
  bool soloEnded = false;
  tCRect toolPicker, colourPicker;

 private:
  // The menu bar's solo hides every other pane.
  void Hide(bool hide) {
    CTN3PanelStateManager& states = GetUIManager()->GetPanelStateManager();
    CTN3Pane* menuBar = GetUIManager()->FindPane(CTN3PodManager::kMenuBarPane, nullptr, 0, nullptr);
    if (m_case.hidden == Hidden::kClearCanvas)
      GetUIManager()->ExecuteCommand(kToggleClearCanvas, {}, this);
    else if (m_case.hidden == Hidden::kSolo && menuBar && hide)
      states.BeginSolo(menuBar, 1);
    else if (m_case.hidden == Hidden::kSolo && menuBar)
      states.EndSolo(menuBar, 1);
  }
  bool Settled(int paneId) {
    CTN3Pane* pane = GetUIManager()->FindPane(paneId, nullptr, 0, nullptr);
    return pane && pane->IsShown() && !pane->GetTransition() && !pane->GetFloatingWindow();
  }
  // A pane that is missing or not shown gives a default rectangle, so the corner checks fail
  // instead of reading through a null pointer.
  tCRect FrameOf(int paneId) {
    CTN3Pane* pane = GetUIManager()->FindPane(paneId, nullptr, 0, nullptr);
    return pane && pane->IsShown() && pane->GetFrame() ? pane->GetFrame()->GetFrame() : tCRect();
  }

  platform::headless::HeadlessPlatform& m_headless;
  const SResizeCase m_case;
};

class CornerPanesResizeRun
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>,
      public ::testing::WithParamInterface<SResizeCase> {};

TEST_P(CornerPanesResizeRun, TheToolAndColourPickersStandAtTheNewBottomCorners) {
  const SResizeCase& resize = GetParam();
  ResizingApp app(headless, resize);
  ASSERT_EQ(Run(app), 0);
  ASSERT_EQ(app.phase, 4) << "the run ended before the panes were looked at";
  EXPECT_EQ(app.cleared, 0);
  EXPECT_TRUE(app.soloEnded);
  // For the 800 by 600 window the tool picker must have its left at 10 and its bottom at 590, the
  // colour picker its right at 790 and its bottom at 590.
  EXPECT_EQ(app.toolPicker.left, kMargin) << "the tool picker left its corner";
  EXPECT_EQ(app.toolPicker.bottom, resize.height - kMargin) << "the tool picker left its corner";
  EXPECT_EQ(app.colourPicker.right, resize.width - kMargin) << "the colour picker left its corner";
  EXPECT_EQ(app.colourPicker.bottom, resize.height - kMargin)
      << "the colour picker left its corner";
}

// The name becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Window, CornerPanesResizeRun,
    ::testing::Values(SResizeCase{"Shrunk", Hidden::kNot, 800, 600},
                      SResizeCase{"Grown", Hidden::kNot, 1500, 1000},
                      SResizeCase{"ShrunkWhileCleared", Hidden::kClearCanvas, 800, 600},
                      SResizeCase{"GrownWhileCleared", Hidden::kClearCanvas, 1500, 1000},
                      SResizeCase{"ShrunkDuringASolo", Hidden::kSolo, 800, 600}),
    [](const ::testing::TestParamInfo<SResizeCase>& info) { return info.param.name; });

}  // namespace
