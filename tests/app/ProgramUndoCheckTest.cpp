// The program itself, run on the headless display: a pen drags an oil
// stroke over a new painting, and the backbone's undo and redo requests
// take the window back to what it showed before the stroke and forward to
// the stroke again; Ctrl+Z pressed while a stroke paints undoes nothing,
// so that two undos afterwards take both strokes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "ui/kit/CursorManager.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "platform/VirtualKeys.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/app/StrokeWatch.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/manager/UIManager.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;

constexpr int kOilBrush = 4900;
constexpr int kMenuBarPane = 109100;
constexpr int kTickLimit = 400;
// Ticks between a step and the look at the window, for it to be shown.
constexpr int kSettle = 3;

// The menu bar shows whether there is something to undo or redo: it is
// left out of the windows compared.
void ReadWithoutMenuBar(CDWKApp& app, platform::headless::HeadlessBackend& backend,
                        WindowImage& image) {
  backend.GetWindowImage(GetMainWindow()->GetHandle(), image);
  CTN3Pane* bar = app.GetUIManager()->FindPane(kMenuBarPane, nullptr, 0, nullptr);
  CWidget* frame = bar && bar->IsShown() ? bar->GetMainWidget() : nullptr;
  if (!frame) return;
  tCPoint topLeft(0, 0);
  tCPoint bottomRight(frame->GetWidth(), frame->GetHeight());
  frame->LocalToRootPoint(topLeft);
  frame->LocalToRootPoint(bottomRight);
  for (int y = std::max(0, topLeft.y); y < std::min(image.height, bottomRight.y); ++y)
    for (int x = std::max(0, topLeft.x); x < std::min(image.width, bottomRight.x); ++x)
      image.pixels[static_cast<size_t>(y) * image.width + x] = 0;
}

// The window points of a drag across the middle half of a canvas row.
std::vector<tCPoint> RowDragPoints(CCanvas* canvas, int row) {
  const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
  std::vector<tCPoint> points;
  for (int x = canvas->GetWidth() / 4; x <= canvas->GetWidth() * 3 / 4; x += 4) {
    const tCPointF at =
        canvas->CanvasToWindow({static_cast<float>(x), static_cast<float>(row)});
    points.push_back({widget.x + static_cast<int>(at.x), widget.y + static_cast<int>(at.y)});
  }
  return points;
}

// Picks the oil brush, drags the pen across the painting, then asks the
// backbone for an undo and a redo, reading the window before the stroke
// and after each step.
class UndoingApp : public CDWKApp {
 public:
  explicit UndoingApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    // Counting ticks, it wants every one.
    TickDemand().RequestTick();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    ++ticks;
    if (ticks == 1) {
      watch = std::make_unique<StrokeWatch<CTN3UIBaseObject>>(m_headless.GetClock());
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, kOilBrush);
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
    } else if (ticks == 1 + kSettle) {
      Read(before);
      StartDrag(canvas);
      phaseTick = ticks;
    } else if (phaseTick > 0 && phase == 0 && backend.GetScriptedStepsLeft() == 0 &&
               !canvas->GetStrokeActive()) {
      // The pointer leaves the canvas: the outline at the pen goes from the
      // windows compared.
      GetCursorManager()->UpdateCursor(nullptr, nullptr, 1);
      Next();
    } else if (phase > 0 && ticks >= phaseTick + kSettle) {
      switch (phase) {
        case 1:
          Read(painted);
          undone = SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
          break;
        case 2:
          Read(afterUndo);
          redone = SendToBackbone(CDWKBackbone::kMessageRedo, this, 0);
          break;
        default:
          Read(afterRedo);
          Quit();
      }
      Next();
    }
    if (phase > 0) m_headless.GetClock().AdvanceMilliseconds(20);
    if (ticks >= kTickLimit) Quit();
    return result;
  }

  int ticks = 0;
  int picked = -1, undone = -1, redone = -1;
  int finished = 0;
  WindowImage before, painted, afterUndo, afterRedo;

 private:
  void Next() {
    ++phase;
    phaseTick = ticks;
  }
  void Read(WindowImage& image) { ReadWithoutMenuBar(*this, m_headless.GetBackend(), image); }
  void StartDrag(CCanvas* canvas) {
    m_headless.GetBackend().ScriptInput(
        GetMainWindow()->GetHandle(),
        PenDragSteps(RowDragPoints(canvas, canvas->GetHeight() / 2), 0.3f, 0.9f));
  }
  void Quit() {
    if (IsQuitting()) return;
    finished = phase >= 3;
    watch.reset();
    QuitWithoutSaving(*this);
  }

  platform::headless::HeadlessPlatform& m_headless;
  std::unique_ptr<StrokeWatch<CTN3UIBaseObject>> watch;
  int phase = 0;
  int phaseTick = 0;
};

using ProgramUndoCheck = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(ProgramUndoCheck, UndoOfAStrokeRestoresTheWindowAndRedoBringsTheStrokeBack) {
  headless.GetBackend().AttachPen(true);
  UndoingApp app(headless);
  const int ran = Run(app);
  headless.GetBackend().AttachPen(false);
  ASSERT_EQ(ran, 0);
  ASSERT_EQ(app.finished, 1) << "the drag or a step never ended";
  ASSERT_EQ(app.picked, 0);
  EXPECT_EQ(app.undone, 0);
  EXPECT_EQ(app.redone, 0);
  ASSERT_FALSE(app.before.pixels.empty());
  ASSERT_NE(app.painted.pixels, app.before.pixels) << "the stroke left nothing on screen";
  EXPECT_EQ(app.afterUndo.pixels, app.before.pixels);
  EXPECT_EQ(app.afterRedo.pixels, app.painted.pixels);
}

// Paints a stroke, then a second one with Ctrl+Z pressed and released
// halfway along it, then asks for two undos, reading the window before
// the strokes, after each stroke and after each undo.
class MidStrokeKeyApp : public CDWKApp {
 public:
  using Step = platform::headless::HeadlessBackend::InputStep;

  explicit MidStrokeKeyApp(platform::headless::HeadlessPlatform& headless)
      : m_headless(headless) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    ++ticks;
    if (ticks == 1) {
      watch = std::make_unique<StrokeWatch<CTN3UIBaseObject>>(m_headless.GetClock());
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, kOilBrush);
      m_headless.GetClock().AdvanceMilliseconds(500);
    } else if (ticks == 1 + kSettle) {
      Read(before);
      Drag(canvas, canvas->GetHeight() / 3, false);
    } else if (m_dragging && ScriptedInputSettled(m_headless.GetBackend()) &&
               !canvas->GetStrokeActive()) {
      // The outline at the pen goes from the windows compared.
      GetCursorManager()->UpdateCursor(nullptr, nullptr, 1);
      m_dragging = false;
      m_phaseTick = ticks;
    } else if (!m_dragging && m_phaseTick > 0 && ticks >= m_phaseTick + kSettle) {
      m_phaseTick = ticks;
      switch (m_step++) {
        case 0:
          Read(first);
          Drag(canvas, canvas->GetHeight() * 2 / 3, true);
          break;
        case 1:
          Read(both);
          SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
          break;
        case 2:
          Read(afterUndo);
          SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
          break;
        default:
          Read(afterSecondUndo);
          Quit();
      }
    }
    if (m_step > 0 || m_dragging) m_headless.GetClock().AdvanceMilliseconds(20);
    if (ticks >= kTickLimit) Quit();
    return result;
  }

  int ticks = 0;
  int picked = -1;
  int finished = 0;
  WindowImage before, first, both, afterUndo, afterSecondUndo;

 private:
  void Read(WindowImage& image) { ReadWithoutMenuBar(*this, m_headless.GetBackend(), image); }
  void Drag(CCanvas* canvas, int row, bool undoHalfway) {
    std::vector<Step> steps = PenDragSteps(RowDragPoints(canvas, row), 0.3f, 0.9f);
    if (undoHalfway) {
      const Step undo[] = {Step::Key(platform::kKeyControl, true), Step::Key('Z', true),
                           Step::Key('Z', false), Step::Key(platform::kKeyControl, false)};
      steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2),
                   std::begin(undo), std::end(undo));
    }
    m_headless.GetBackend().ScriptInput(GetMainWindow()->GetHandle(), steps);
    m_dragging = true;
  }
  void Quit() {
    if (IsQuitting()) return;
    finished = m_step > 3;
    watch.reset();
    QuitWithoutSaving(*this);
  }

  platform::headless::HeadlessPlatform& m_headless;
  std::unique_ptr<StrokeWatch<CTN3UIBaseObject>> watch;
  bool m_dragging = false;
  int m_step = 0;
  int m_phaseTick = 0;
};

TEST_F(ProgramUndoCheck, CtrlZPressedWhileAStrokePaintsLeavesBothStrokesForTheUndosAfter) {
  headless.GetBackend().AttachPen(true);
  MidStrokeKeyApp app(headless);
  const int ran = Run(app);
  headless.GetBackend().AttachPen(false);
  ASSERT_EQ(ran, 0);
  ASSERT_EQ(app.finished, 1) << "a drag or a step never ended";
  ASSERT_EQ(app.picked, 0);
  ASSERT_FALSE(app.before.pixels.empty());
  ASSERT_NE(app.first.pixels, app.before.pixels) << "the first stroke left nothing on screen";
  ASSERT_NE(app.both.pixels, app.first.pixels) << "the second stroke left nothing on screen";
  EXPECT_EQ(app.afterUndo.pixels, app.first.pixels);
  EXPECT_EQ(app.afterSecondUndo.pixels, app.before.pixels);
}

}  // namespace
