// A pane opened by the program's own interface, as a pod will open one: its
// frame's close button is the interface kit's, and the main window tracks
// the hover that the buttons glow by.
#include <gtest/gtest.h>

#include <vector>

#include "app/DWKApp.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/kit/Button.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kTestPane = 7002;
// Where the title bar's close button lies in the frame.
constexpr int kCloseX = 207;
constexpr int kCloseY = 11;
// Enough for the transitions on the system clock, and a bound should the
// pane never go.
constexpr int kTickLimit = 5000;

class EmptyPane : public CTN3Pane {
 public:
  EmptyPane() : CTN3Pane(kTestPane) {
    m_titleStringId = CTN3Pane::kFrameFailedString;
    m_releaseAfterClose = 1;
  }
  CWidget* CreateContent() override {
    auto* content = new CWidget();
    content->SetSize(220, 120, 0);
    content->SetVisible(1, 0);
    return content;
  }
  void OnHidden() override { ++hidden; }
  tCCmdTarget* GetCloseControl() const { return m_closeButton.get(); }
  static int hidden;
};
int EmptyPane::hidden = 0;

using Step = platform::headless::HeadlessBackend::InputStep;

// On its ticks: opens the pane docked in the main window, moves the pointer
// onto the close button, then clicks it, each step once the last one's
// input is taken, and quits once the pane is hidden.
class PaneApp : public CDWKApp {
 public:
  explicit PaneApp(platform::headless::HeadlessBackend& backend) : backend(backend) {}
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    if (++ticks > kTickLimit || EmptyPane::hidden) RequestQuit();
    if (backend.GetScriptedStepsLeft()) return result;
    CBackdrop* backdrop = GetMainBackdrop();
    switch (phase) {
      case 0:
        hoverTracking = backdrop->IsHoverTracking();
        pane = GetUIManager()->FindPane(kTestPane, nullptr, 1, backdrop);
        if (pane && pane->Open(1, 1, 0, 0, nullptr) == 0) phase = 1;
        break;
      case 1:
        if (!pane->IsShown() || pane->GetTransition()) break;
        close = pane->GetFrame()->FindChildById(CTN3Pane::kCloseButtonId);
        if (auto* button =
                dynamic_cast<CTN2Button*>(static_cast<EmptyPane*>(pane)->GetCloseControl()))
          kitButtonWidget = button->GetWidget();
        closePoint = tCPoint(pane->GetFrame()->GetFrame().left + kCloseX,
                             pane->GetFrame()->GetFrame().top + kCloseY);
        backend.ScriptInput(GetMainWindow()->GetHandle(), {Step::Move(closePoint.x, closePoint.y)});
        phase = 2;
        break;
      case 2:
        // The hover is found after the hook, on the tick that took the move.
        phase = 3;
        break;
      case 3:
        hoverOnClose = close && backdrop->GetHoverWidget() == close;
        backend.ScriptInput(GetMainWindow()->GetHandle(),
                            {Step::Button(0, true, closePoint.x, closePoint.y),
                             Step::Button(0, false, closePoint.x, closePoint.y)});
        phase = 4;
        break;
    }
    return result;
  }

  platform::headless::HeadlessBackend& backend;
  int ticks = 0;
  int phase = 0;
  CTN3Pane* pane = nullptr;
  CWidget* close = nullptr;
  tCPoint closePoint;
  int hoverTracking = 0;
  // The widget of the close control, when that is the kit's button.
  CWidget* kitButtonWidget = nullptr;
  bool hoverOnClose = false;
};

class DWKAppPaneTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kSystemClock> {};

TEST_F(DWKAppPaneTest, APaneOpensInTheWindowAndItsCloseButtonUnderThePointerClosesIt) {
  CTN3PaneClassRegistration registration(kTestPane, ConstructPane<EmptyPane>);
  EmptyPane::hidden = 0;
  PaneApp app(headless.GetBackend());
  ASSERT_EQ(Run(app), 0);
  EXPECT_EQ(app.hoverTracking, 1);
  ASSERT_EQ(app.phase, 4) << "the pane opened and its close button was clicked";
  ASSERT_NE(app.close, nullptr);
  EXPECT_EQ(app.kitButtonWidget, app.close) << "the close button is the interface kit's";
  EXPECT_TRUE(app.hoverOnClose);
  EXPECT_EQ(EmptyPane::hidden, 1);
}

}  // namespace
