/*
 * Drives the selection tool with scripted mouse input and checks the mask, the undo records and
 * the lasso path it leaves behind. Drag and Click turn cells into window pixels and pass their
 * steps to Run, which also checks that the press left nothing held. In the mask a high byte of 0
 * means selected and 255 means outside, so the expectations read the opposite way to what one
 * might think.
 */
#include <gtest/gtest.h>

#include <vector>

#include "canvas/PressAndHoldGuard.h"
#include "framework/imaging/ImNav.h"
#include "platform/Cursor.h"
#include "platform/VirtualKeys.h"
#include "tests/canvas/input/CanvasPainterTesting.h"
#include "tests/paint/undo/UndoTesting.h"
#include "tools/base/SelectionTool.h"

namespace {

// The selection tool's presses on the canvas, by mouse, in window pixels
// that show the cells given.
class CanvasSelectionPress : public CanvasPainterFixture {
 protected:
  // The base goes first because it builds the window and makes the oil brush current; the selector
  // then replaces it. The pen is dropped last, as these tests are about the mouse.
  void SetUp() override {
    CanvasPainterFixture::SetUp();
    selector.SetSelectionCanvas(&canvas);
    hub.currentTool = &selector;
    ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageToolChanged, nullptr, 0, 1), 0);
    backend().AttachPen(false);
    app.DestroyTabletManager();
    ASSERT_EQ(app.PostInit(), 0);
  }
  void Run(const std::vector<Step>& steps) {
    backend().ScriptInput(handle(), steps);
    platform::headless::RunUntilIdle(3000);
    ASSERT_EQ(backend().GetScriptedStepsLeft(), 0);
    // Checked after every script, cancelled drags included: the mouse capture is given back,
    // press-and-hold suspensions are balanced and the pointer is idle.
    EXPECT_EQ(platform::GetCapture(), 0u);
    EXPECT_EQ(PressAndHoldGuard::GetSuspensionCount(), 0);
    EXPECT_EQ(canvas.GetPointerIdle(), 1);
  }
  // The button goes down at the first cell, moves through the others and
  // comes up at the last; the keys are held down around it.
  void Drag(const std::vector<tCPointF>& cells, std::vector<Step> within = {}) {
    std::vector<Step> steps;
    const tCPoint a = WindowPixelOf(cells.front());
    steps.push_back(Step::Move(a.x, a.y));
    steps.push_back(Step::Button(0, true, a.x, a.y));
    for (size_t i = 1; i < cells.size(); ++i) {
      const tCPoint at = WindowPixelOf(cells[i]);
      steps.push_back(Step::Move(at.x, at.y));
      // The extra steps go in after the move to the middle cell: with four cells that is index 2,
      // the third. A single cell never enters the loop, so extra steps would be dropped.
      if (i == cells.size() / 2) steps.insert(steps.end(), within.begin(), within.end());
    }
    const tCPoint b = WindowPixelOf(cells.back());
    steps.push_back(Step::Button(0, false, b.x, b.y));
    Run(steps);
  }
  void Click(tCPointF cell) { Drag({cell}); }
  int High(int x, int y) {
    CImNav16 mask(canvas.GetSelectionMask());
    // Mask cells are 16 bits wide; the shift keeps the high byte, giving 0 to 255.
    return mask.GetRow(y)[x] >> 8;
  }
  std::vector<int> Highs() {
    std::vector<int> highs;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) highs.push_back(High(x, y));
    return highs;
  }
  int SelectionRecords() {
    int found = 0;
    // Counts records of kind 25 and passes over the others, so unrelated history does not disturb
    // the numbers.
    for (const SStoredRecord& record : StoredRecords(undo, 0)) found += record.header.kind == 25;
    return found;
  }

  CSelectionTool selector;
};

TEST_F(CanvasSelectionPress, ARectangleDragSelectsTheDraggedCells) {
  Drag({{20, 20}, {30, 30}, {40, 40}, {50, 50}});
  EXPECT_EQ(High(35, 35), 0);
  // Lies off the diagonal the pointer took but inside the rectangle from 20 to 50, so the area is
  // filled and not just the path.
  EXPECT_EQ(High(25, 45), 0);
  EXPECT_EQ(High(15, 35), 255);
  EXPECT_EQ(High(55, 35), 255);
  EXPECT_EQ(canvas.GetSelectionMode(), 1);
  EXPECT_EQ(SelectionRecords(), 1);
  EXPECT_EQ(hub.Count(CSelectionTool::kMessageInteractionEnded), 1);
  EXPECT_EQ(canvas.GetLassoPath()->GetLassoCount(), 0) << "the rubber band is gone";
}

TEST_F(CanvasSelectionPress, EscapeDuringADragLeavesTheMaskAsItWas) {
  const std::vector<int> before = Highs();
  // Escape goes down after the move to (40, 40), so a further move and the release still arrive
  // and must not bring the selection back.
  Drag({{20, 20}, {30, 30}, {40, 40}, {50, 50}}, {Step::Key(platform::kKeyEscape, true)});
  Run({Step::Key(platform::kKeyEscape, false)});
  EXPECT_EQ(Highs(), before);
  EXPECT_EQ(SelectionRecords(), 0);
  EXPECT_EQ(canvas.GetLassoPath()->GetLassoCount(), 0);
}

TEST_F(CanvasSelectionPress, AClickClearsTheSelectionOnlyInReplaceMode) {
  Click({60, 60});
  EXPECT_EQ(hub.Count(CSelectionTool::kMessageDeselectAll), 1);
  // The hub's count is not reset between clicks, so a total still at 1 means the second click sent
  // nothing.
  selector.SetCombineMode(1);
  Click({60, 60});
  EXPECT_EQ(hub.Count(CSelectionTool::kMessageDeselectAll), 1);
}

TEST_F(CanvasSelectionPress, ADragFromInsideTheSelectionMovesIt) {
  Drag({{20, 20}, {30, 30}, {40, 40}});
  // Without a selection under the pointer, the next drag would draw a new rectangle instead of
  // moving one.
  ASSERT_EQ(High(25, 25), 0);
  const int before = SelectionRecords();
  // A drag of ten cells right, at the view's zoom.
  const tCPointF from = {30, 30};
  const tCPointF to = {40, 30};
  Drag({from, {34, 30}, {37, 30}, to});
  EXPECT_EQ(High(22, 25), 255) << "the left of the old place is left";
  // The selection spanned 20 to 40 and moves ten cells right, to 30 to 50. Cell 45 was outside
  // before and is inside now, while 22 is the other way round.
  EXPECT_EQ(High(45, 25), 0) << "the selection arrived";
  EXPECT_EQ(SelectionRecords(), before + 1);
}

TEST_F(CanvasSelectionPress, ALassoSelectsWhatItsPathEncloses) {
  selector.SetProperty(CSelectionTool::kKindId, CSelectionTool::kLasso);
  // The path stops at (21, 21), a cell short of its start, and the shape is still closed.
  Drag({{20, 20}, {60, 20}, {60, 50}, {40, 60}, {20, 50}, {21, 21}});
  EXPECT_EQ(High(40, 40), 0);
  EXPECT_EQ(High(10, 10), 255);
  EXPECT_EQ(High(70, 40), 255);
  EXPECT_EQ(SelectionRecords(), 1);
}

TEST_F(CanvasSelectionPress, APolygonClosesOnAClickNearItsFirstVertex) {
  selector.SetProperty(CSelectionTool::kKindId, CSelectionTool::kPolygon);
  for (const tCPointF vertex : std::vector<tCPointF>{{20, 20}, {60, 20}, {60, 60}, {20, 60}}) {
    Click(vertex);
    // Lets 600 ms pass so that the clicks stand apart in time.
    Advance(600);
  }
  EXPECT_EQ(SelectionRecords(), 0) << "still open";
  // Half a cell from the first vertex is near enough: this click closes the shape and yields its
  // single record.
  Click({20.5f, 20.5f});
  EXPECT_EQ(High(40, 40), 0);
  EXPECT_EQ(High(70, 40), 255);
  EXPECT_EQ(SelectionRecords(), 1);
  EXPECT_EQ(canvas.GetLassoPath()->GetLassoCount(), 0);
}

TEST_F(CanvasSelectionPress, AStraightBrushLineIsOneSelectionStep) {
  selector.SetProperty(CSelectionTool::kKindId, CSelectionTool::kPaintedShape);
  selector.SetSize(0.1f);
  Drag({{20, 40}, {40, 40}, {60, 40}, {80, 40}}, {});
  const int freeHand = SelectionRecords();
  EXPECT_EQ(freeHand, 1);
  EXPECT_GT(High(50, 40), 0) << "the brush takes its cells out of the selection";
  // Control goes down in a script of its own, so it is held before the press and through the whole
  // drag.
  Run({Step::Key(platform::kKeyControl, true)});
  Drag({{20, 20}, {40, 20}, {60, 20}, {80, 20}});
  Run({Step::Key(platform::kKeyControl, false)});
  EXPECT_EQ(SelectionRecords(), freeHand + 1);
  // Row 20 lies twenty rows from the first line, so a value here comes from the second.
  EXPECT_GT(High(50, 20), 0);
}

}  // namespace
