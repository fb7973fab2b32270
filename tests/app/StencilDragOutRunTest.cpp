// A stencil dragged out of the stencil pane in the running program on the
// headless display: the press on a library cell leaves the click square,
// the pane hides, the pointer goes on over the main window and the release
// there places the stencil with its centre under the pointer, in canvas
// units through the view; the pane comes back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/kit/Button.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/FrisketPane.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;

constexpr int kTickLimit = 600;

enum class EPhase { kStart, kDropping, kDone };

class DragOutApp : public CDWKApp {
 public:
  explicit DragOutApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    auto& backend = m_headless.GetBackend();
    CTN3UIManager* ui = GetUIManager();
    if (phase == EPhase::kStart && ticks == 2) {
      m_headless.GetClock().AdvanceMilliseconds(500);
      ui->ShowPane(CTN3FrisketPane::kPaneId, 0, nullptr, 0, 0, nullptr);
      CTN3FrisketPane* pane = Pane();
      if (!pane || pane->GetItemButtons().empty()) return Quit(result);
      // A press on the first cell, then out of its click square.
      CWidget* cell = pane->GetItemButtons().front()->GetWidget();
      tCPoint at = cell->GetFrame().Centre();
      cell->GetParent()->LocalToWindowPoint(at);
      auto* window = dynamic_cast<CWinWindow*>(static_cast<CBackdrop*>(cell->GetBackdrop())->GetWindow());
      if (!window) return Quit(result);
      std::vector<Step> steps{Step::Move(at.x, at.y), Step::Button(0, true, at.x, at.y)};
      for (int look = 0; look < 4; ++look) steps.push_back(Step::Move(at.x, at.y));
      for (int look = 0; look < 4; ++look) steps.push_back(Step::Move(at.x + 12, at.y + 3));
      // The rest of the drag over the canvas, released there: the loops
      // that hold the pointer meanwhile take the steps as they come.
      CCanvas* canvas = GetBackbone()->GetCanvas();
      const tCRect frame = canvas->GetWidget()->GetFrame();
      drop = {frame.left + (frame.right - frame.left) / 4, frame.top + (frame.bottom - frame.top) / 3};
      expected = canvas->WindowToCanvas(
          {static_cast<float>(drop.x - frame.left), static_cast<float>(drop.y - frame.top)});
      std::vector<Step> over;
      for (int look = 0; look < 4; ++look) over.push_back(Step::Move(drop.x + 30, drop.y + 20));
      for (int look = 0; look < 4; ++look) over.push_back(Step::Move(drop.x, drop.y));
      over.push_back(Step::Button(0, false, drop.x, drop.y));
      backend.ScriptInput(window->GetHandle(), steps);
      backend.ScriptInput(GetMainWindow()->GetHandle(), over);
      phase = EPhase::kDropping;
    } else if (phase == EPhase::kDropping && ScriptedInputSettled(backend) && ++m_idle > 3) {
      CTN3FrisketManager* stencils = ui->GetFrisketManager();
      count = stencils->GetCount();
      if (count == 1) centre = stencils->GetAt(0)->GetCanvasCentre();
      paneBack = Pane() && Pane()->GetMainWidget()->IsVisible();
      phase = EPhase::kDone;
      return Quit(result);
    }
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (ticks >= kTickLimit && !IsQuitting()) return Quit(result);
    return result;
  }

  EPhase phase = EPhase::kStart;
  int ticks = 0, count = -1;
  bool paneBack = false;
  tCPoint drop;
  tCPointF expected, centre;

 private:
  CTN3FrisketPane* Pane() const { return FindOpenPane<CTN3FrisketPane>(*GetUIManager()); }
  int Quit(int result) {
    QuitWithoutSaving(*this);
    return result;
  }

  platform::headless::HeadlessPlatform& m_headless;
  int m_idle = 0;
};

class StencilDragOutRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  // The built-in stencils the build drew, beside the scratch program.
  void LinkStencilFolder() {
    std::filesystem::create_directories(scratch.Path("program/Resources"));
    std::error_code linkedBefore;
    std::filesystem::create_directory_symlink(
        std::filesystem::path(TINTORA_BUILD_FOLDER) / "Resources" / "Stencils",
        scratch.Path("program/Resources/Stencils"), linkedBefore);
  }
};

}  // namespace

TEST_F(StencilDragOutRunTest, AStencilDraggedOutOfThePaneLandsWhereItIsDropped) {
  LinkStencilFolder();
  DragOutApp app(headless);
  ASSERT_EQ(Run(app, {{230, u"Resources"}, {231, u"Stencils"}, {232, u"Rulers"}}), 0);
  ASSERT_EQ(app.phase, EPhase::kDone) << "stopped after tick " << app.ticks;
  ASSERT_EQ(app.count, 1);
  EXPECT_NEAR(app.centre.x, app.expected.x, 2.0f);
  EXPECT_NEAR(app.centre.y, app.expected.y, 2.0f);
  EXPECT_TRUE(app.paneBack);
}
