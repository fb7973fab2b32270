/*
 * Drives a canvas's view through scripted mouse, key and wheel input, and through direct calls to
 * its wheel and manipulation handlers, then compares zoom, rotation and origin with the values
 * before. Drag builds a list of steps, Run feeds it to the headless backend until it is idle, and
 * ExpectDragUndone checks that no drag, modal widget or mouse capture is left behind. The hub
 * stands between canvas and application: it supplies the current tool and counts the messages and
 * commands the tests examine. Tests that install a local tool, highlight or recorder take it out
 * again before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "canvas/CanvasScriptRecorder.h"
#include "framework/app/GestureRecord.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "platform/Cursor.h"
#include "platform/VirtualKeys.h"
#include "tests/canvas/input/CanvasPainterTesting.h"
#include "tools/TransTools.h"
#include "tools/base/ApplicationHighlight.h"
#include "tools/base/CanvasHighlight.h"
#include "tools/base/SelectionTool.h"

namespace {

constexpr int kRight = 1;
constexpr int kLeft = 0;
constexpr int kMiddle = 2;

struct SViewState {
  float zoom;
  float rotation;
  tCPoint origin;
};

class CanvasNavigation : public CanvasPainterFixture {
 protected:
  void SetUp() override {
    CanvasPainterFixture::SetUp();
    hub.routeViewToCanvas = true;
  }

  SViewState View() { return {canvas.GetZoom(), canvas.GetRotation(), canvas.GetViewRect().TopLeft()}; }
  // The view's middle in the window's client pixels.
  tCPoint ViewCentre() {
    // The view rectangle is relative to the canvas widget, while scripted pointer steps use the
    // window's client pixels, hence the widget's offset.
    return canvas.GetViewRect().Centre() + tCPoint(kWidgetLeft, kWidgetTop);
  }
  void Run(const std::vector<Step>& steps) {
    backend().ScriptInput(handle(), steps);
    platform::headless::RunUntilIdle(5000);
    // A step still waiting means the input was not fully played, so the state read afterwards
    // would prove nothing. A failure here leaves this helper but not the test that called it.
    ASSERT_EQ(backend().GetScriptedStepsLeft(), 0);
  }
  // A drag of the button from the point through the moves, with the keys
  // held around it.
  void Drag(int button, tCPoint from, const std::vector<tCPoint>& moves,
            const std::vector<int>& keys = {}) {
    // Keys go down before the press and come up after the release, so the whole drag sees them
    // held. With no moves the button is released where it was pressed, which makes a plain click.
    std::vector<Step> steps;
    for (int key : keys) steps.push_back(Step::Key(key, true));
    steps.push_back(Step::Move(from.x, from.y));
    steps.push_back(Step::Button(button, true, from.x, from.y));
    for (const tCPoint& at : moves) steps.push_back(Step::Move(at.x, at.y));
    const tCPoint end = moves.empty() ? from : moves.back();
    steps.push_back(Step::Button(button, false, end.x, end.y));
    for (int key : keys) steps.push_back(Step::Key(key, false));
    Run(steps);
  }
  // The drag left everything as it found it.
  void ExpectDragUndone() {
    EXPECT_EQ(canvas.GetViewDragActive(), 0);
    EXPECT_EQ(GetTopModalWidget(), nullptr);
    EXPECT_EQ(platform::GetCapture(), 0u);
    // Geometry messages come in pairs around a view change, so an odd count means that a change
    // was opened and not closed.
    EXPECT_EQ(hub.Count(CCanvas::kMessageGeometryChanging) % 2, 0);
  }
};

TEST_F(CanvasNavigation, ARightDragPansTheViewByThePointersTravel) {
  const SViewState before = View();
  Drag(kRight, {200, 150}, {{210, 155}, {230, 170}});
  const SViewState after = View();
  // The travel is measured from the press to the last move, 230 - 200 and 170 - 150. Adding up
  // both moves' distances from the press would give (40, 25).
  EXPECT_EQ(after.origin, before.origin + tCPoint(30, 20));
  EXPECT_EQ(after.zoom, before.zoom);
  EXPECT_EQ(after.rotation, before.rotation);
  EXPECT_EQ(hub.Count(CCanvas::kMessageGeometryChanging), 2);
  EXPECT_TRUE(hub.commands.empty());
  ExpectDragUndone();
}

// The highlight's widget, which keeps the rectangles it was asked to repaint.
class RepaintsKept : public CWidget {
 public:
  void InvalidateRect(const tCRect& rect, int present) override {
    rects.push_back(rect);
    CWidget::InvalidateRect(rect, present);
  }
  // Right and bottom edges are exclusive, so a point on them is not covered.
  bool Covers(tCPoint point) const {
    for (const tCRect& r : rects)
      if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
        return true;
    return false;
  }
  std::vector<tCRect> rects;
};

TEST_F(CanvasNavigation, APanRepaintsAShownHighlightWhereItWasAndWhereItGoes) {
  CCanvasHighlightOverlayManager highlight;
  RepaintsKept repaints;
  highlight.SetCanvas(&canvas);
  highlight.SetWidget(&repaints);
  SetApplicationCanvasHighlight(&highlight);
  ASSERT_EQ(highlight.SetHighlight({50.0f, 40.0f}, 10.0f, 0xFF000000u, 0), 0);
  ASSERT_EQ(highlight.Tick(), 0);
  ASSERT_TRUE(highlight.IsShown());
  const tCPointF before = canvas.CanvasToWindow({50.0f, 40.0f});
  // Drops the repaints that showing the highlight caused, so that what is found below comes from
  // the pan.
  repaints.rects.clear();
  Drag(kRight, {200, 150}, {{230, 170}});
  const tCPointF after = canvas.CanvasToWindow({50.0f, 40.0f});
  ASSERT_EQ(after.x - before.x, 30.0f);
  // A point of the ring left of each centre, past the clear circle.
  EXPECT_TRUE(repaints.Covers({static_cast<int>(before.x) - 100, static_cast<int>(before.y)}));
  EXPECT_TRUE(repaints.Covers({static_cast<int>(after.x) - 100, static_cast<int>(after.y)}));
  // A faded highlight is left alone.
  ASSERT_EQ(highlight.SetHighlight({50.0f, 40.0f}, 0.0f, 0xFF000000u, 0), 0);
  repaints.rects.clear();
  Drag(kRight, {200, 150}, {{230, 170}});
  EXPECT_TRUE(repaints.rects.empty());
  // The application keeps a pointer to the local manager, which has to be cleared before the
  // manager is destroyed.
  SetApplicationCanvasHighlight(nullptr);
  ExpectDragUndone();
}

TEST_F(CanvasNavigation, ARightDragOnlyEndsAPolygonBeingDrawn) {
  CSelectionTool selector;
  selector.SetShapeKind(CSelectionTool::kPolygon);
  hub.currentTool = &selector;
  // The canvas is told of the change after the hub's answer has been switched, so that asking for
  // the current tool yields the selector.
  ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageToolChanged, nullptr, 0, 1), 0);
  canvas.GetLassoPath()->BeginLasso({40, 40});
  canvas.GetLassoPath()->AppendLassoPoint({80, 60}, 0);
  const SViewState before = View();
  Drag(kRight, {200, 150}, {{210, 155}, {230, 170}});
  EXPECT_EQ(canvas.GetLassoPath()->GetLassoCount(), 0);
  EXPECT_EQ(View().origin, before.origin);
  ExpectDragUndone();
  // With nothing being drawn the drag pans again.
  Drag(kRight, {200, 150}, {{210, 155}, {230, 170}});
  EXPECT_EQ(View().origin, before.origin + tCPoint(30, 20));
  // The selector is local to this test, so the hub must answer with the fixture's tool again
  // before it is destroyed.
  hub.currentTool = &oil;
  ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageToolChanged, nullptr, 0, 1), 0);
}

TEST_F(CanvasNavigation, ARightClickWithinEightPixelsOnlyTogglesTheClearCanvasMode) {
  const SViewState before = View();
  // The limit applies to each axis separately: this move is 8 pixels across and 8 up, about 11.3
  // in a straight line, and still counts as a click.
  Drag(kRight, {200, 150}, {{208, 142}});
  EXPECT_EQ(View().origin, before.origin);
  EXPECT_EQ(hub.Count(CCanvas::kMessageGeometryChanging), 0);
  EXPECT_EQ(hub.commands, std::vector<uint32_t>{CCanvas::kCommandToggleClearCanvas});
  ExpectDragUndone();
  // Nine pixels pan and toggle nothing.
  Drag(kRight, {200, 150}, {{209, 150}});
  // Once past the limit the whole travel counts: the view moves nine pixels, not the one beyond
  // eight.
  EXPECT_EQ(View().origin, before.origin + tCPoint(9, 0));
  EXPECT_EQ(hub.commands.size(), 1u);
}

TEST_F(CanvasNavigation, AnAltRightDragTurnsAboutTheViewsMiddle) {
  // The same point in two systems: window pixels for the pointer, and the widget's own for the
  // check that the middle stays put.
  const tCPoint c = ViewCentre();
  const tCPoint middle = canvas.GetViewRect().Centre();
  // A quarter turn clockwise on the screen, ending on the middle itself,
  // which has no angle and must not turn the view.
  Drag(kRight, c + tCPoint(60, 0), {c + tCPoint(42, 42), c + tCPoint(0, 60), c},
       {platform::kKeyMenu});
  EXPECT_NEAR(View().rotation, 0.25f, 1e-4f);
  EXPECT_EQ(View().zoom, 1.0f);
  EXPECT_EQ(canvas.GetViewRect().Centre(), middle);
  ExpectDragUndone();
}

TEST_F(CanvasNavigation, AShiftRightDragZoomsByItsHorizontalTravelWithinTheLimits) {
  struct SCase {
    float startZoom;
    int step;
    int steps;
    float expected;
  };
  // Each move multiplies the zoom, so ten moves of ten pixels give 1.04 to the tenth power, about
  // 1.48, rather than 1.4. The other two cases run into the limits 8 and 0.05.
  for (const SCase& c : {SCase{1.0f, 10, 10, std::pow(1.04f, 10.0f)},
                         SCase{4.0f, 100, 3, 8.0f},
                         SCase{0.1f, -100, 3, 0.05f}}) {
    ASSERT_EQ(canvas.SetZoom(c.startZoom, 0), 0);
    std::vector<tCPoint> moves;
    for (int i = 1; i <= c.steps; ++i) moves.push_back({200 + c.step * i, 150});
    Drag(kRight, {200, 150}, moves, {platform::kKeyShift});
    EXPECT_NEAR(View().zoom, c.expected, 1e-3f) << c.startZoom << " by " << c.step;
    ExpectDragUndone();
  }
}

TEST_F(CanvasNavigation, ASpaceDragPansWhileTheKeyIsHeld) {
  const SViewState before = View();
  Drag(kLeft, {200, 150}, {{190, 160}, {170, 170}}, {platform::kKeySpace});
  // The last move is at (170, 170), 30 left of the press and 20 below it.
  EXPECT_EQ(View().origin, before.origin + tCPoint(-30, 20));
  // Nothing was painted.
  for (int depth : Depths()) ASSERT_EQ(depth, 0);
  ExpectDragUndone();
}

TEST_F(CanvasNavigation, TheMoveRotateAndScaleToolsDragTheView) {
  CMoveTool move;
  CRotateTool rotate;
  CZoomTool scale;
  const SViewState start = View();
  canvas.SetCurrentTool(&move);
  Drag(kLeft, {200, 150}, {{205, 152}, {215, 160}});
  EXPECT_EQ(View().origin, start.origin + tCPoint(15, 10));
  ExpectDragUndone();

  canvas.SetCurrentTool(&rotate);
  const tCPoint c = ViewCentre();
  const tCPoint middle = canvas.GetViewRect().Centre();
  // From below the middle to its left is a quarter turn clockwise, since y grows downwards. The
  // last move lands on the middle and adds no angle.
  Drag(kLeft, c + tCPoint(0, 50), {c + tCPoint(-35, 35), c + tCPoint(-50, 0), c});
  EXPECT_NEAR(View().rotation, 0.25f, 1e-4f);
  EXPECT_EQ(canvas.GetViewRect().Centre(), middle);
  ExpectDragUndone();

  canvas.SetCurrentTool(&scale);
  Drag(kLeft, {200, 150}, {{190, 150}, {180, 150}});
  // Two moves of ten pixels to the left scale by 0.96 each, giving 0.9216; the turn made with the
  // previous tool must survive.
  EXPECT_NEAR(View().zoom, 0.96f * 0.96f, 1e-5f);
  EXPECT_NEAR(View().rotation, 0.25f, 1e-4f);
  ExpectDragUndone();
  // None of them painted.
  for (int depth : Depths()) ASSERT_EQ(depth, 0);
  canvas.SetCurrentTool(&oil);
}

TEST_F(CanvasNavigation, TheWheelZoomsWithControlAndScrollsWithout) {
  backend().InjectKey(handle(), platform::kKeyControl, true);
  backend().InjectWheel(handle(), 120, 200, 150);
  // The queue is run while Control is still down, so the wheel is handled with the key held;
  // releasing it earlier could turn the zoom into a scroll.
  platform::headless::RunUntilIdle(1000);
  backend().InjectKey(handle(), platform::kKeyControl, false);
  platform::headless::RunUntilIdle(1000);
  EXPECT_NEAR(View().zoom, 1.12f, 1e-5f);

  const SViewState before = View();
  backend().InjectWheel(handle(), 120, 200, 150);
  platform::headless::RunUntilIdle(1000);
  EXPECT_EQ(View().origin, before.origin + tCPoint(0, -40));
  EXPECT_EQ(View().zoom, before.zoom);
  // Two messages for the zoom and two for the scroll.
  EXPECT_EQ(hub.Count(CCanvas::kMessageGeometryChanging), 4);
}

TEST_F(CanvasNavigation, AnOffsetNoWheelGivesIsClampedRatherThanOverflowing) {
  CWidget* handled = nullptr;
  const auto self = reinterpret_cast<intptr_t>(&canvas);
  for (int offset : {INT_MIN, INT_MAX}) {
    ASSERT_EQ(CCanvas::HandleWheel(self, shown, &handled, {100, 100}, offset, offset), 0);
    EXPECT_EQ(handled, shown);
    // The view stays where some of the canvas shows.
    EXPECT_TRUE(canvas.CanShowView(canvas.GetZoom(), canvas.GetRotation(),
                                   canvas.GetViewRect().TopLeft()));
  }
  // With scrolling switched off the plain wheel zooms, and the most negative offset must stop at
  // the minimum zoom. The setting is static, so it is put back for the tests that follow.
  CCanvas::SetWheelScrolls(0);
  ASSERT_EQ(CCanvas::HandleWheel(self, shown, &handled, {100, 100}, 0, INT_MIN), 0);
  EXPECT_EQ(canvas.GetZoom(), CCanvas::kMinimumNavigationZoom);
  CCanvas::SetWheelScrolls(1);
}

TEST_F(CanvasNavigation, TheMiddleButtonFitsTheView) {
  ASSERT_EQ(canvas.SetZoom(3.0f, 0), 0);
  canvas.SetViewOrigin(-40, -30, 0);
  Drag(kMiddle, {200, 150}, {});
  const SViewState middle = View();
  // The zoom is spoiled again so that the message has to fit the view itself. The final check on
  // 3.0 rules out that both ways did nothing and agreed by accident.
  canvas.SetZoom(3.0f, 0);
  canvas.OnMessage(CCanvas::kMessageFitView, nullptr, 0, 1);
  EXPECT_EQ(middle.zoom, View().zoom);
  EXPECT_EQ(middle.origin, View().origin);
  EXPECT_NE(middle.zoom, 3.0f);
}

TEST_F(CanvasNavigation, StepZoomClimbsTheLadderAndStopsAtItsEnds) {
  struct SCase {
    float from;
    int up;
    float to;
  };
  // A zoom between rungs goes to the nearest rung in the asked direction: 7.5 goes up to 8 or down
  // to 7. A zoom of 0.01, below the ladder, climbs to its lowest rung, 0.05.
  for (const SCase& c : {SCase{0.3f, 1, 0.5f}, SCase{7.5f, 1, 8.0f}, SCase{8.0f, 1, 8.0f},
                         SCase{0.01f, 1, 0.05f}, SCase{0.1f, 0, 0.05f}, SCase{0.05f, 0, 0.05f},
                         SCase{7.5f, 0, 7.0f}, SCase{1.0f, 0, 0.75f}}) {
    ASSERT_EQ(canvas.SetZoom(c.from, 0), 0);
    EXPECT_EQ(canvas.StepZoom(c.up), 0);
    EXPECT_FLOAT_EQ(canvas.GetZoom(), c.to) << c.from << (c.up ? " up" : " down");
  }
  // The zoom messages step the ladder.
  ASSERT_EQ(canvas.SetZoom(1.0f, 0), 0);
  EXPECT_EQ(canvas.OnMessage(CCanvas::kMessageZoomIn, nullptr, 0, 1), 0);
  EXPECT_FLOAT_EQ(canvas.GetZoom(), 2.0f);
  EXPECT_EQ(canvas.OnMessage(CCanvas::kMessageZoomOut, nullptr, 0, 1), 0);
  EXPECT_FLOAT_EQ(canvas.GetZoom(), 1.0f);
}

TEST_F(CanvasNavigation, APinchThenATwistZoomAndTurnTheView) {
  CWidget* handled = nullptr;
  const auto self = reinterpret_cast<intptr_t>(&canvas);
  SGestureRecord record;
  // The last argument is the gesture's phase: 0 begins it and raises the busy flag, 1 updates it,
  // and 2 ends it and lowers the flag.
  ASSERT_EQ(CCanvas::HandleManipulation(self, shown, &handled, {}, record, 0), 0);
  EXPECT_EQ(canvas.viewGestureBusy, 1);
  record.scale = 2.0f;
  ASSERT_EQ(CCanvas::HandleManipulation(self, shown, &handled, {}, record, 1), 0);
  EXPECT_FLOAT_EQ(canvas.GetZoom(), 2.0f);
  EXPECT_EQ(canvas.GetRotation(), 0.0f);
  // A quarter turn clockwise (the platform's rotation is counted the other
  // way).
  record.rotation = 0.75f;
  // The scale is still 2 in this record and the zoom stays at 2, so readings count from the
  // gesture's start and are not multiplied in at each update.
  ASSERT_EQ(CCanvas::HandleManipulation(self, shown, &handled, {}, record, 1), 0);
  const SViewState twisted = View();
  EXPECT_FLOAT_EQ(twisted.rotation, 0.25f);
  EXPECT_FLOAT_EQ(twisted.zoom, 2.0f);
  // Readings that are not numbers change nothing.
  for (float bad : {NAN, INFINITY}) {
    // Each reading is broken in a fresh copy, so one bad field at a time is tried and the good
    // record remains for the end of the gesture.
    SGestureRecord broken = record;
    broken.translationX = bad;
    ASSERT_EQ(CCanvas::HandleManipulation(self, shown, &handled, {}, broken, 1), 0);
    broken = record;
    broken.scale = bad;
    ASSERT_EQ(CCanvas::HandleManipulation(self, shown, &handled, {}, broken, 1), 0);
    EXPECT_EQ(View().origin, twisted.origin);
    EXPECT_EQ(View().zoom, twisted.zoom);
  }
  ASSERT_EQ(CCanvas::HandleManipulation(self, shown, &handled, {}, record, 2), 0);
  EXPECT_EQ(View().origin, twisted.origin);
  EXPECT_FLOAT_EQ(View().rotation, 0.25f);
  EXPECT_EQ(handled, shown);
  EXPECT_EQ(canvas.viewGestureBusy, 0);
  EXPECT_EQ(canvas.GetViewDragActive(), 0);
  // One pair for the whole gesture, however many updates it had.
  EXPECT_EQ(hub.Count(CCanvas::kMessageGeometryChanging), 2);
}

// Playing a script: every navigation does nothing.
class PlayingRecorder : public CCanvasScriptRecorder {
 public:
  bool IsPlayingScript() const override { return true; }
  // Counts the view changes reported for recording; playing a script must add none.
  void RecordCanvasXForm(const CCanvas&) override { ++recorded; }
  int recorded = 0;
};

TEST_F(CanvasNavigation, WhileAScriptPlaysNothingMovesTheView) {
  PlayingRecorder recorder;
  SetCanvasScriptRecorder(&recorder);
  const SViewState before = View();
  Drag(kRight, {200, 150}, {{260, 190}});
  backend().InjectWheel(handle(), 120, 200, 150);
  platform::headless::RunUntilIdle(1000);
  SGestureRecord record;
  record.scale = 3.0f;
  CCanvas::HandleManipulation(reinterpret_cast<intptr_t>(&canvas), shown, nullptr, {}, record, 1);
  EXPECT_EQ(canvas.StepZoom(1), 0);
  // Taken out before the checks because the recorder is local to this test.
  SetCanvasScriptRecorder(nullptr);
  EXPECT_EQ(View().origin, before.origin);
  EXPECT_EQ(View().zoom, before.zoom);
  EXPECT_EQ(recorder.recorded, 0);
}

}  // namespace
