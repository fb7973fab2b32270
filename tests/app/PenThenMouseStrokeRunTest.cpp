// A mouse stroke after a pen stroke, in the program on the headless display
// with a pen tablet plugged in: the pen's stroke ends with its lift and the
// pen goes out of reach with no hover after it, as when it is lifted
// outside the window. The mouse's stroke that follows paints as a mouse
// stroke does, not with the lifted pen's pressure of nothing.
#include <gtest/gtest.h>

#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/ToolIds.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;
using PenStep = platform::headless::HeadlessBackend::PenStep;

constexpr int kTickLimit = 3000;
constexpr int kDragTick = 100;
constexpr int kSettle = 50;
constexpr int kPoints = 30;

// Tick 1 picks the tool; a later tick scripts the pen's stroke along the
// upper quarter, when asked, and the mouse's press, and once the mouse's
// stroke runs its drag along the lower quarter; once both are done the
// painted cells of each half are counted.
class PenThenMouseApp : public CDWKApp {
 public:
  PenThenMouseApp(platform::headless::HeadlessPlatform& headless, int tool, bool penFirst)
      : m_headless(headless), m_tool(tool), m_penFirst(penFirst) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    if (ticks == 1) {
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, m_tool);
    } else if (ticks == kDragTick) {
      m_headless.GetBackend().ScriptInput(GetMainWindow()->GetHandle(), PenAndPress(*canvas));
    } else if (ticks > kDragTick && !m_dragged && canvas->GetStrokeActive() &&
               m_headless.GetBackend().GetScriptedStepsLeft() == 0) {
      // The mouse's moves come once its stroke has begun: the stroke's
      // first wait for a pen packet would otherwise take them all at once.
      m_dragged = true;
      m_headless.GetBackend().ScriptInput(GetMainWindow()->GetHandle(), MouseDrag(*canvas));
    } else if (ticks > kDragTick + kSettle && m_dragged && !counted && !canvas->GetStrokeActive() &&
               ScriptedInputSettled(m_headless.GetBackend())) {
      counted = true;
      Count(*canvas);
      QuitWithoutSaving(*this);
    } else if (ticks >= kTickLimit && !IsQuitting()) {
      QuitWithoutSaving(*this);
    }
    return result;
  }

  int ticks = 0;
  int picked = -1;
  bool counted = false;
  int penCells = 0, mouseCells = 0;

 private:
  void Count(CCanvas& canvas) {
    auto* const layer = dynamic_cast<CLayer*>(canvas.GetLayerManager()->GetCurrentLayer());
    CPaintCellMap& map = *layer->GetPaintCellMap();
    const tCRect bounds = map.GetBounds();
    for (int y = 0; y < bounds.bottom; ++y)
      for (int x = 0; x < bounds.right; ++x) {
        const CPaintCell* cell = CellAt(map, x, y);
        if (!cell || cell->IsEmpty()) continue;
        ++(y < canvas.GetHeight() / 2 ? penCells : mouseCells);
      }
  }

  tCPoint Along(CCanvas& canvas, int i, int y) const {
    const tCPoint widget = canvas.GetWidget()->GetFrame().TopLeft();
    const float x = static_cast<float>(canvas.GetWidth() / 8 + i * canvas.GetWidth() / 2 / kPoints);
    const tCPointF at = canvas.CanvasToWindow({x, static_cast<float>(y)});
    return tCPoint(widget.x + static_cast<int>(at.x), widget.y + static_cast<int>(at.y));
  }

  // The pen's stroke along the upper quarter, when asked, and the mouse's
  // press at the start of the lower quarter.
  std::vector<Step> PenAndPress(CCanvas& canvas) const {
    const int height = canvas.GetHeight();
    std::vector<Step> steps;
    if (m_penFirst) {
      PenStep pen;
      for (int i = 0; i <= kPoints; ++i) {
        const tCPoint at = Along(canvas, i, height / 4);
        pen.x = at.x;
        pen.y = at.y;
        pen.pressure = i == 0 ? 0.0f : 0.5f;
        steps.push_back(Step::Pen(pen));
      }
      pen.pressure = 0.0f;
      steps.push_back(Step::Pen(pen));
      pen.inProximity = false;
      steps.push_back(Step::Pen(pen));
    }
    const tCPoint start = Along(canvas, 0, height * 3 / 4);
    steps.push_back(Step::Move(start.x, start.y));
    steps.push_back(Step::Button(0, true, start.x, start.y));
    return steps;
  }

  std::vector<Step> MouseDrag(CCanvas& canvas) const {
    const int y = canvas.GetHeight() * 3 / 4;
    std::vector<Step> steps;
    for (int i = 1; i <= kPoints; ++i) {
      const tCPoint at = Along(canvas, i, y);
      steps.push_back(Step::Move(at.x, at.y));
    }
    const tCPoint end = Along(canvas, kPoints, y);
    steps.push_back(Step::Button(0, false, end.x, end.y));
    return steps;
  }

  platform::headless::HeadlessPlatform& m_headless;
  int m_tool;
  bool m_penFirst;
  bool m_dragged = false;
};

// The pen's first wait for a packet is timed: the clock is the system's.
using PenThenMouseStrokeRunTest =
    ProgramRunTest<platform::headless::HeadlessPlatform::kSystemClock>;

TEST_F(PenThenMouseStrokeRunTest, TheMouseStrokeAfterALiftedPenPaintsAsAMouseStroke) {
  for (const int tool : {tool_id::kOilBrush, tool_id::kPen}) {
    SCOPED_TRACE(tool);
    headless.GetBackend().AttachPen(true);
    PenThenMouseApp mouseOnly(headless, tool, false);
    ASSERT_EQ(Run(mouseOnly), 0);
    PenThenMouseApp afterPen(headless, tool, true);
    ASSERT_EQ(Run(afterPen), 0);
    headless.GetBackend().AttachPen(false);
    ASSERT_EQ(afterPen.picked, 0);
    ASSERT_TRUE(mouseOnly.counted && afterPen.counted);
    EXPECT_GT(afterPen.penCells, 0);
    ASSERT_GT(mouseOnly.mouseCells, 0);
    // One painted with no pressure lays nothing. How much more a stroke
    // lays here varies: its first wait for a pen packet may take the whole
    // scripted drag at once, leaving as little as a dab.
    EXPECT_GT(afterPen.mouseCells, 0) << "the mouse painted as the pen left";
  }
}

}  // namespace
