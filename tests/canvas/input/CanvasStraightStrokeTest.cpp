/*
 * Scripts Control-held pen drags into the headless window and checks that a straight line comes
 * out. LineDrag queues key and pen steps and runs the event loop until they are used up; the other
 * fixture helpers then read the painted cells and the state left behind. A brush that fails on
 * demand and a tracing image with a settable answer exercise the error paths. The tracing image
 * has to be registered before the canvas is made, so it has a suite of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "canvas/PressAndHoldGuard.h"
#include "platform/Cursor.h"
#include "paint/layers/LayerCreators.h"
#include "platform/VirtualKeys.h"
#include "tests/canvas/input/CanvasPainterTesting.h"
#include "tools/EraserNew.h"

namespace {

// The oil brush, failing the given stroke point (counted from 1) and
// counting its ends.
class FailingOil : public COilPaintNew {
 public:
  int StrokePoint(CStrokeCanvas* canvas, const SStrokeTarget& target, SStrokePoint* point,
                  int count) override {
    // The count goes up before the comparison, so failAt 3 lets points 1 and 2 paint and returns 5
    // on the third; failAt 0 never matches.
    if (++points == failAt) return 5;
    return COilPaintNew::StrokePoint(canvas, target, point, count);
  }
  int StrokeEnd(CStrokeCanvas* canvas, const SStrokeTarget& target,
                const SStrokePoint& point) override {
    ++ends;
    return COilPaintNew::StrokeEnd(canvas, target, point);
  }
  int failAt = 0;
  int points = 0;
  int ends = 0;
};

class CanvasStraightStroke : public CanvasPainterFixture {
 protected:
  // A Control-drag of the pen from cell to cell through a few moves,
  // Shift held too when asked.
  void LineDrag(tCPointF from, tCPointF to, bool shift) {
    const tCPoint a = WindowPixelOf(from);
    const tCPoint b = WindowPixelOf(to);
    std::vector<Step> steps{Step::Key(platform::kKeyControl, true)};
    if (shift) steps.push_back(Step::Key(platform::kKeyShift, true));
    PenStep pen;
    pen.x = a.x;
    pen.y = a.y;
    steps.push_back(Step::Pen(pen));
    pen.pressure = 0.9f;
    for (int i = 0; i <= 4; ++i) {
      // Multiplying before dividing lands i = 4 exactly on b: a span of 70 pixels gives offsets 0,
      // 17, 35, 52 and 70. Step i = 0 presses at a itself.
      pen.x = a.x + (b.x - a.x) * i / 4;
      pen.y = a.y + (b.y - a.y) * i / 4;
      steps.push_back(Step::Pen(pen));
    }
    pen.pressure = 0.0f;
    steps.push_back(Step::Pen(pen));
    if (shift) steps.push_back(Step::Key(platform::kKeyShift, false));
    steps.push_back(Step::Key(platform::kKeyControl, false));
    backend().ScriptInput(handle(), steps);
    platform::headless::RunUntilIdle(5000);
    ASSERT_EQ(backend().GetScriptedStepsLeft(), 0);
  }
  // The largest distance of a painted cell from the line through a along
  // the angle, and the painted cells.
  double FarthestFromLine(tCPointF a, double angle, int* painted) {
    // Stays 0.0 when nothing is painted, which would satisfy an upper bound, so callers check the
    // painted count as well.
    double farthest = 0.0;
    *painted = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (Depth(x, y) == 0) continue;
        ++*painted;
        const double dx = x + 0.5 - a.x;
        const double dy = y + 0.5 - a.y;
        // The offset of the cell's centre projected on the unit normal (-sin, cos). At angle 0
        // this is just the height difference: from a.y 40.5, row 43 is 3 cells off. The line has
        // no ends here, so overshoot has to be checked separately.
        farthest = std::max(farthest, std::abs(-std::sin(angle) * dx + std::cos(angle) * dy));
      }
    return farthest;
  }
  // Holds after a line that worked and one that failed alike: no active stroke, capture or lasso
  // may remain, and the press-and-hold suspensions must be balanced.
  void ExpectCleanedUp() {
    EXPECT_EQ(canvas.GetStrokeActive(), 0);
    EXPECT_EQ(canvas.GetPointerIdle(), 1);
    EXPECT_EQ(platform::GetCapture(), 0u);
    EXPECT_EQ(PressAndHoldGuard::GetSuspensionCount(), 0);
    EXPECT_EQ(canvas.GetLassoPath()->GetLassoCount(), 0);
  }
};

TEST_F(CanvasStraightStroke, AControlDragPaintsAlongTheSegmentOnlyInOneUndoRecord) {
  const tCPointF a{15.5f, 20.5f};
  const tCPointF b{85.5f, 60.5f};
  LineDrag(a, b, false);
  int painted = 0;
  const double angle = std::atan2(b.y - a.y, b.x - a.x);
  // Within the nib's half width of the line.
  EXPECT_LT(FarthestFromLine(a, angle, &painted), 8.0);
  EXPECT_GT(painted, 60);
  // Cell (50, 40) has its centre at (50.5, 40.5), the midpoint of a and b.
  EXPECT_GT(Depth(50, 40), 0);
  // Nothing far beyond the ends.
  for (int y = 0; y < kHeight; ++y) {
    // Column 5 is ten cells before the start and column 95 ten past the end.
    EXPECT_EQ(Depth(5, y), 0);
    EXPECT_EQ(Depth(95, y), 0);
  }
  EXPECT_EQ(undo.GetLevelCount(), 1);
  EXPECT_EQ(undo.GetLastKind(), 0);
  EXPECT_EQ(hub.Count(CCanvasPointerInput::kNoticeStrokeStarting), 1);
  EXPECT_EQ(hub.Count(CCanvas::kMessageCanvasChanged), 1);
  ExpectCleanedUp();
}

TEST_F(CanvasStraightStroke, WithShiftALineAtTwentyDegreesLiesOnFifteen) {
  const tCPointF a{10.5f, 10.5f};
  const float twenty = 20.0f * 3.14159265f / 180.0f;
  const tCPointF b{a.x + 80.0f * std::cos(twenty), a.y + 80.0f * std::sin(twenty)};
  LineDrag(a, b, true);
  int painted = 0;
  const double fifteen = 15.0 * 3.14159265358979 / 180.0;
  const double twentyOff = FarthestFromLine(a, twenty, &painted);
  EXPECT_LT(FarthestFromLine(a, fifteen, &painted), 8.0);
  // The same cells measured against both angles: a line left at twenty degrees would lie closer to
  // twenty and fail here.
  EXPECT_GT(twentyOff, FarthestFromLine(a, fifteen, &painted) + 3.0);
  EXPECT_GT(painted, 60);
  // The unsnapped end is off the snapped line by 80 sin 5 degrees, about 7
  // cells: the snapped line ends below it.
  const tCPoint unsnapped(static_cast<int>(b.x), static_cast<int>(b.y));
  // b is about (85.7, 37.9), so this is cell (85, 36), whose centre is some 5.7 cells off the
  // fifteen degree line.
  EXPECT_EQ(Depth(unsnapped.x, unsnapped.y - 1), 0);
  EXPECT_EQ(undo.GetLevelCount(), 1);
  ExpectCleanedUp();
}

TEST_F(CanvasStraightStroke, ALineReleasedAtOnceElsewhereStillReachesTheRelease) {
  const tCPoint a = WindowPixelOf({15.5f, 40.5f});
  const tCPoint b = WindowPixelOf({85.5f, 40.5f});
  PenStep pen;
  pen.x = a.x;
  pen.y = a.y;
  std::vector<Step> steps{Step::Key(platform::kKeyControl, true), Step::Pen(pen)};
  pen.pressure = 0.9f;
  steps.push_back(Step::Pen(pen));
  // No pressed sample is sent at b; its position comes only with the lift, so paint at column 80
  // shows that the release point ended the line.
  pen.x = b.x;
  pen.y = b.y;
  pen.pressure = 0.0f;
  steps.push_back(Step::Pen(pen));
  steps.push_back(Step::Key(platform::kKeyControl, false));
  backend().ScriptInput(handle(), steps);
  platform::headless::RunUntilIdle(5000);
  ASSERT_EQ(backend().GetScriptedStepsLeft(), 0);
  EXPECT_GT(Depth(50, 40), 0);
  EXPECT_GT(Depth(80, 40), 0);
  ExpectCleanedUp();
}

TEST_F(CanvasStraightStroke, AnEraserLineOnAStickerLayerWritesTheStickerEraserRecord) {
  // A sticker layer with cells, as far as a stroke needs one.
  RegisterLayerCreator(CLayerBase::kKindSticker, []() -> CLayerBase* { return new CLayer(); });
  ASSERT_EQ(canvas.GetLayerManager()->AddLayer(1, 0, CLayerBase::kKindSticker, 1, 0), 0);
  RegisterLayerCreator(CLayerBase::kKindSticker, nullptr);
  CLayerBase* stickers = canvas.GetLayerManager()->GetCurrentLayer();
  ASSERT_EQ(stickers->GetKind(), CLayerBase::kKindSticker);
  CEraserNew eraser;
  eraser.SettingsChanged();
  canvas.SetCurrentTool(&eraser);
  LineDrag({15.5f, 40.5f}, {85.5f, 40.5f}, false);
  // The eraser is a local and the canvas outlives it, so the oil brush goes back before an ASSERT
  // below can leave the test.
  canvas.SetCurrentTool(&oil);
  EXPECT_EQ(canvas.GetLayerManager()->GetCurrentLayer(), stickers) << "no paint layer added";
  ASSERT_GE(undo.GetLevelCount(), 1);
  EXPECT_EQ(undo.GetLastKind(), 28);
  ExpectCleanedUp();
}

TEST_F(CanvasStraightStroke, ALineThatFailsPartWayStillEndsItsStroke) {
  FailingOil failing;
  failing.SetSize(0.1f);
  failing.SettingsChanged();
  failing.failAt = 3;
  canvas.SetCurrentTool(&failing);
  LineDrag({15.5f, 40.5f}, {85.5f, 40.5f}, false);
  // No point is asked for after the third one failed, yet the stroke end still comes, and just
  // once.
  EXPECT_EQ(failing.points, 3);
  EXPECT_EQ(failing.ends, 1);
  // The record closed, and the next line paints as ever.
  EXPECT_EQ(undo.GetLevelCount(), 1);
  ExpectCleanedUp();
  failing.failAt = 0;
  LineDrag({15.5f, 60.5f}, {85.5f, 60.5f}, false);
  EXPECT_EQ(failing.ends, 2);
  EXPECT_GT(Depth(50, 60), 0);
  canvas.SetCurrentTool(&oil);
}

// A tracing image that notes where it was asked for its colour.
class PickingTracing : public CCanvasTracing {
 public:
  void SetCanvas(tCCmdTarget*) override {}
  void SetScaleMode(int) override {}
  int PickUpTracingColour(tCPointF point) override {
    picks.push_back(point);
    return answer;
  }
  // Static because the canvas makes the object through the creator and the test has no pointer to
  // it; the test therefore resets both before use.
  static inline std::vector<tCPointF> picks;
  static inline int answer = 0;
};

class TracedStraightStroke : public CanvasStraightStroke {
 protected:
  // The canvas takes its tracing image when it is made.
  static void SetUpTestSuite() {
    // Suite set-up runs before the fixture object is constructed, whereas SetUp would run after
    // its members exist.
    SetCanvasTracingCreator([]() -> CCanvasTracing* { return new PickingTracing(); });
  }
  static void TearDownTestSuite() { SetCanvasTracingCreator(nullptr); }
};

TEST_F(TracedStraightStroke, TheTracingImageIsAskedForItsColourAtThePress) {
  PickingTracing::picks.clear();
  PickingTracing::answer = 0;
  LineDrag({20.5f, 40.5f}, {70.5f, 40.5f}, false);
  // One pickup for the whole drag, though the pen sends five pressed samples.
  ASSERT_EQ(PickingTracing::picks.size(), 1u);
  const tCPoint press = WindowPixelOf({20.5f, 40.5f});
  EXPECT_NEAR(PickingTracing::picks[0].x, static_cast<float>(press.x), 1.0f);
  EXPECT_NEAR(PickingTracing::picks[0].y, static_cast<float>(press.y), 1.0f);
  int painted = 0;
  FarthestFromLine({20.5f, 40.5f}, 0.0, &painted);
  EXPECT_GT(painted, 0);

  // A pickup that fails ends the line before it paints.
  undo.Reset(kWidth, kHeight, &canvas);
  // The first line's paint is cleared so that a count of 0 below speaks for the second line alone.
  CurrentPaintLayer()->GetPaintCellMap()->ClearTiles();
  PickingTracing::answer = 5;
  LineDrag({20.5f, 20.5f}, {70.5f, 20.5f}, false);
  FarthestFromLine({20.5f, 20.5f}, 0.0, &painted);
  EXPECT_EQ(painted, 0);
  ExpectCleanedUp();
}

}  // namespace
