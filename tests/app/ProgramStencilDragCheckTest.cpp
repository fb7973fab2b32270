// The painter's check of dragging a stencil in the program on the headless
// display: with Space held a drag moves the disc by the pointer's travel in
// canvas units, its shadow lifted meanwhile and at rest after, and one undo
// puts it back; a drag whose release is lost (the grab broken) ends where
// the pointer last was, and the later release moves nothing. A right drag
// moves it from where its travel passed four pixels; a right click moves
// nothing; with Alt and Shift held a right drag removes it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/ModalLoopDepth.h"
#include "framework/widgets/WidgetEffectFrisketShadow.h"
#include "paint/ToolIds.h"
#include "platform/VirtualKeys.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/manager/UIManager.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;

constexpr int kTickLimit = 600;
constexpr int kSpace = 32;

struct SDragOutcome {
  tCPointF moved;
  // Once the button has come up for the display as well.
  tCPointF later;
  tCPointF afterUndo;
  bool liftedDuring = false;
  bool liftedAfter = true;
};

// Each drag from a point of the disc through the offsets from there.
struct SDragCase {
  const char* what;
  int button;
  bool space;
  std::vector<tCPoint> path;
  // The grab is broken after the last point; the button comes up later.
  bool loseGrab;
  int tool = 0;
};
const SDragCase kCases[] = {
    {"space drag", 0, true, {{10, -3}, {30, -10}}, false},
    {"release lost", 0, true, {{10, -3}, {20, 0}}, true},
    // The drag starts where the pointer passes four pixels of travel.
    {"right drag", 1, false, {{2, 0}, {10, 0}, {40, -10}}, false},
    {"right click", 1, false, {{3, -3}}, false},
    // The transform overlay opens on the stencil and drags it at once.
    {"move tool", 0, false, {{10, -3}, {30, -10}}, false, tool_id::kMove},
};
constexpr int kCaseCount = 5;

class StencilDragApp : public CDWKApp {
 public:
  explicit StencilDragApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    // Once the drags are done the disc may go: it is looked for anew.
    if (!disc || m_case >= kCaseCount) disc = FindDisc();
    if (ticks == 2) {
      if (!disc) return Quit(result);
      zoom = canvas->GetZoom();
      QueryBackbone(CCanvas::kMessageToolId, this, PayloadOf(&m_paintingTool));
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
    } else if (ticks > 2 && m_case < kCaseCount) {
      RunCase(canvas);
    } else if (ticks > 2 && m_removal < 3) {
      RunRemoval(canvas);
    } else if (ticks > 2) {
      return Quit(result);
    }
    if (ticks >= kTickLimit) return Quit(result);
    return result;
  }

  CFrisketWidget* disc = nullptr;
  float zoom = 0.0f;
  int ticks = 0;
  int countRemoved = -1;
  int countUndone = -1;
  SDragOutcome outcomes[kCaseCount];

 private:
  int Quit(int result) {
    QuitWithoutSaving(*this);
    return result;
  }
  CFrisketWidget* FindDisc() {
    CTN3FrisketManager* stencils = GetUIManager()->GetFrisketManager();
    for (int i = 0; stencils && i < stencils->GetCount(); ++i)
      if (stencils->GetAt(i)->shape == CFrisketWidget::kShapeBitmap) return stencils->GetAt(i);
    return nullptr;
  }
  static bool IsLifted(CFrisketWidget* stencil) {
    auto* shadow = dynamic_cast<CWidgetEffectFrisketShadow*>(stencil->GetUnderEffect(0));
    return shadow && shadow->IsLifted();
  }
  tCPoint WindowPixelOf(CCanvas* canvas, tCPointF cell) const {
    const tCPointF at = canvas->CanvasToWindow(cell);
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    return {widget.x + static_cast<int>(std::lround(at.x)),
            widget.y + static_cast<int>(std::lround(at.y))};
  }
  // Each point given for as many looks ahead as a round of the drag takes.
  static void Rest(std::vector<Step>& steps, tCPoint at) {
    for (int look = 0; look < 4; ++look) steps.push_back(Step::Move(at.x, at.y));
  }

  void RunCase(CCanvas* canvas) {
    const SDragCase& c = kCases[m_case];
    auto& backend = m_headless.GetBackend();
    if (m_step == 0) {
      if (c.tool) SendToBackbone(CDWKBackbone::kMessagePickTool, this, c.tool);
      m_start = disc->position;
      // Off the disc's centre, where its pin marker stands.
      const tCPointF centre = disc->GetCanvasCentre() + tCPointF{-30.0f, 20.0f};
      const tCPoint press = WindowPixelOf(canvas, centre);
      std::vector<Step> steps{Step::Move(press.x, press.y)};
      if (c.space) steps.push_back(Step::Key(kSpace, true));
      steps.push_back(Step::Button(c.button, true, press.x, press.y));
      Rest(steps, press);
      tCPoint last = press;
      for (tCPoint offset : c.path) Rest(steps, last = press + offset);
      if (c.loseGrab) {
        steps.push_back(Step::CaptureLost());
      } else {
        steps.push_back(Step::Button(c.button, false, last.x, last.y));
        if (c.space) steps.push_back(Step::Key(kSpace, false));
      }
      backend.ScriptInput(GetMainWindow()->GetHandle(), steps);
      m_last = last;
      m_step = 1;
    } else if (m_step == 1) {
      SDragOutcome& outcome = outcomes[m_case];
      outcome.liftedDuring = outcome.liftedDuring || IsLifted(disc);
      if (backend.GetScriptedStepsLeft() != 0) {
        m_settledTicks = 0;
        return;
      }
      // A drag loop ticks the program too: the release may still wait in
      // its queue. The outcome counts once the loop has ended and a tick
      // has passed.
      if (GetModalLoopDepth() != 0 || ++m_settledTicks < 2) return;
      outcome.moved = disc->position - m_start;
      outcome.liftedAfter = IsLifted(disc);
      if (c.loseGrab) {
        // The button is still down for the display; the pointer goes on.
        std::vector<Step> steps;
        const tCPoint further = m_last + tCPoint(40, 0);
        Rest(steps, further);
        steps.push_back(Step::Button(c.button, false, further.x, further.y));
        if (c.space) steps.push_back(Step::Key(kSpace, false));
        backend.ScriptInput(GetMainWindow()->GetHandle(), steps);
      }
      m_step = 3;
    } else if (m_step == 3) {
      if (backend.GetScriptedStepsLeft() != 0) return;
      outcomes[m_case].later = disc->position - m_start;
      SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
      m_step = 2;
      m_wait = ticks + 2;
    } else if (m_step == 2 && ticks >= m_wait) {
      // Undo may bring the stencil back as another object.
      disc = FindDisc();
      if (!disc) return;
      outcomes[m_case].afterUndo = disc->position - m_start;
      ++m_case;
      m_step = 0;
    }
  }

  // Alt and Shift held in a right drag remove the stencil; undo brings it
  // back.
  void RunRemoval(CCanvas* canvas) {
    auto& backend = m_headless.GetBackend();
    CTN3FrisketManager* stencils = GetUIManager()->GetFrisketManager();
    if (m_removal == 0) {
      if (!disc) return;
      // Off the Move tool, whose overlay takes presses of its own.
      SendToBackbone(CDWKBackbone::kMessagePickTool, this, m_paintingTool);
      const tCPoint press =
          WindowPixelOf(canvas, disc->GetCanvasCentre() + tCPointF{-30.0f, 20.0f});
      std::vector<Step> steps{Step::Move(press.x, press.y), Step::Key(platform::kKeyShift, true),
                              Step::Key(platform::kKeyMenu, true),
                              Step::Button(1, true, press.x, press.y)};
      Rest(steps, press);
      Rest(steps, press + tCPoint(10, 0));
      Rest(steps, press + tCPoint(20, 0));
      steps.push_back(Step::Button(1, false, press.x + 20, press.y));
      steps.push_back(Step::Key(platform::kKeyMenu, false));
      steps.push_back(Step::Key(platform::kKeyShift, false));
      backend.ScriptInput(GetMainWindow()->GetHandle(), steps);
      m_removal = 1;
    } else if (m_removal == 1 && ScriptedInputSettled(backend)) {
      countRemoved = stencils->GetCount();
      SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
      m_wait = ticks + 2;
      m_removal = 2;
    } else if (m_removal == 2 && ticks >= m_wait) {
      countUndone = stencils->GetCount();
      m_removal = 3;
    }
  }

  int32_t m_paintingTool = 0;
  int m_removal = 0;
  int m_case = 0;
  int m_step = 0;
  int m_wait = 0;
  int m_settledTicks = 0;
  tCPointF m_start;
  tCPoint m_last;
  platform::headless::HeadlessPlatform& m_headless;
};

class ProgramStencilDragCheck
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  ProgramStencilDragCheck() { setenv("TINTORA_TEST_STENCILS", "disc", 1); }
  ~ProgramStencilDragCheck() override { unsetenv("TINTORA_TEST_STENCILS"); }
};

TEST_F(ProgramStencilDragCheck, SpaceAndRightDragsMoveTheStencilAndALostReleaseEndsTheDrag) {
  StencilDragApp app(headless);
  ASSERT_EQ(Run(app), 0);
  ASSERT_LT(app.ticks, kTickLimit) << "a drag never ended";
  ASSERT_NE(app.disc, nullptr);
  ASSERT_GT(app.zoom, 0.0f);
  const tCPointF expected[kCaseCount] = {{30.0f / app.zoom, -10.0f / app.zoom},
                                         {20.0f / app.zoom, 0.0f},
                                         {30.0f / app.zoom, -10.0f / app.zoom},
                                         {0.0f, 0.0f},
                                         {30.0f / app.zoom, -10.0f / app.zoom}};
  for (int i = 0; i < kCaseCount; ++i) {
    SCOPED_TRACE(kCases[i].what);
    const SDragOutcome& outcome = app.outcomes[i];
    EXPECT_NEAR(outcome.moved.x, expected[i].x, 1e-3f);
    EXPECT_NEAR(outcome.moved.y, expected[i].y, 1e-3f);
    EXPECT_EQ(outcome.later, outcome.moved) << "nothing moves it after the drag";
    // The overlay's own drag may run without a tick of the program between.
    if (!kCases[i].tool) {
      EXPECT_TRUE(outcome.liftedDuring) << "the shadow lifts while the stencil is dragged";
    }
    EXPECT_FALSE(outcome.liftedAfter);
    EXPECT_NEAR(outcome.afterUndo.x, 0.0f, 1e-3f) << "one undo step per drag";
    EXPECT_NEAR(outcome.afterUndo.y, 0.0f, 1e-3f);
  }
  EXPECT_EQ(app.countRemoved, 0) << "Alt and Shift in a right drag remove the stencil";
  EXPECT_EQ(app.countUndone, 1) << "and undo brings it back";
}

}  // namespace
