/*
 * Drives the overlay in a headless window under a view that is both zoomed and turned, so that a
 * mix-up of window pixels and canvas cells shows in the numbers. Drag turns cells into whole
 * window pixels, scripts the mouse and keys and runs the loop until the script is used up. The
 * overlay reports to Keep, which saves each code and record for the test to read. Gestures, ticks
 * and the shortcut keys are handed to the overlay directly, with the clock moved by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "framework/app/App.h"
#include "framework/app/GestureRecord.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/base/StrokeTesting.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

// Radians in one turn. Rotations here are counted in turns, so 0.125 is 45 degrees.
constexpr double kTurn = 2.0 * std::numbers::pi;

// Turns the point about the origin. A quarter turn takes (1, 0) to (0, 1), which is clockwise
// where y grows downwards.
tCPointF Turned(tCPointF p, double turns) {
  const double c = std::cos(turns * kTurn);
  const double s = std::sin(turns * kTurn);
  return {static_cast<float>(p.x * c - p.y * s), static_cast<float>(p.x * s + p.y * c)};
}

// A view zoomed by 2 and turned by 1/8 turn that shows the cell (200, 150)
// at the window pixel (320, 240).
class TurnedView : public tCCmdTarget, public CRecordingCanvas {
 public:
  static constexpr tCPointF kCentre{200.0f, 150.0f};
  static constexpr tCPointF kWindowCentre{320.0f, 240.0f};

  TurnedView() {
    zoom = 2.0f;
    rotation = 0.125f;
  }
  // The cell (210, 150) lies 10 right of the centre, 20 after the zoom, and is shown near (334.14,
  // 254.14).
  tCPointF CanvasToWindow(tCPointF p) const override {
    return Turned((p - kCentre) * zoom, rotation) + kWindowCentre;
  }
  // Has to stay the exact inverse of CanvasToWindow, since Snapped goes through both to get the
  // expected values.
  tCPointF WindowToCanvas(tCPointF w) const override {
    return Turned(w - kWindowCentre, -rotation) / zoom + kCentre;
  }
  // Screen pixels to window pixels, as the canvas's own view counts them.
  tCPointF GetWidgetOrigin() override {
    tCPoint origin;
    if (backdrop) backdrop->RootToLocalPoint(origin);
    return {static_cast<float>(origin.x), static_cast<float>(origin.y)};
  }
  // Set by the fixture once the window exists; the view does not own it.
  CBackdrop* backdrop = nullptr;
};

// One layer of 200 x 100 cells under the overlay, in a window whose overlay
// widget covers it; presses and drags come through the scripted input.
class XFormOverlayDragTest : public ::testing::Test {
 protected:
  using Step = platform::headless::HeadlessBackend::InputStep;

  void SetUp() override {
    current = this;
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 640, 480, "Overlay", 1), 0);
    ASSERT_EQ(app.PostInit(), 0);
    widget = new CWidget();
    widget->SetSize(640, 480, 0);
    widget->SetVisible(1, 0);
    backdrop->AddChild(widget, 0);
    backdrop->SetReady();
    view.backdrop = backdrop;
    overlay.OnMessage(CXFormOverlayManager::kMessageCanvasChanged, nullptr, PayloadOf(&view), 1);
    overlay.AttachWidget(widget);
    record.flags = 0x2F;
    // The centre is (200, 150), the view's own centre, so a pivot of zero is shown exactly at the
    // window pixel (320, 240).
    record.bounds = {100.0f, 100.0f, 300.0f, 200.0f};
    platform::headless::RunUntilIdle(1000);
  }
  // The overlay lets go of the widget before the window is destroyed. The loop then runs once more
  // while current is still set, because a late notice to Keep would go through it.
  void TearDown() override {
    overlay.AttachWidget(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    current = nullptr;
  }

  // A plain function with no fixture at hand, so it finds the running test through current. The
  // record is saved by value, so each entry shows it as it was at that call.
  static int Keep(tCCmdTarget*, uint32_t, uint32_t, XFormRecord* seen, int code) {
    current->codes.push_back(code);
    current->seen.push_back(*seen);
    return 0;
  }
  // Starts again from the fixture's record. The lists are cleared afterwards, so a notice sent by
  // the begin itself is not counted.
  void Begin() {
    overlay.BeginTransform(&record, Keep, &target, 0, 0);
    codes.clear();
    seen.clear();
  }
  // Scripted input takes whole pixels, so the place is rounded to the nearest: the cell (300, 200)
  // falls at (390.71, 452.13) and gives (391, 452).
  tCPoint Pixel(tCPointF cell) const {
    const tCPointF w = view.CanvasToWindow(cell);
    return {static_cast<int>(std::lround(w.x)), static_cast<int>(std::lround(w.y))};
  }
  // A drag of the primary button from the cell through the cells given,
  // with the keys held round it.
  void Drag(tCPointF from, const std::vector<tCPointF>& through,
            const std::vector<int>& keys = {}) {
    // The keys go down before the press and come up after the release, so a modifier holds for the
    // whole drag. The button is released at the last cell, or at the start if there are none.
    std::vector<Step> steps;
    for (int key : keys) steps.push_back(Step::Key(key, true));
    const tCPoint start = Pixel(from);
    steps.push_back(Step::Move(start.x, start.y));
    steps.push_back(Step::Button(0, true, start.x, start.y));
    tCPoint at = start;
    for (const tCPointF& cell : through) {
      at = Pixel(cell);
      steps.push_back(Step::Move(at.x, at.y));
    }
    steps.push_back(Step::Button(0, false, at.x, at.y));
    for (int key : keys) steps.push_back(Step::Key(key, false));
    headless.GetBackend().ScriptInput(GetMainWindow()->GetHandle(), steps);
    platform::headless::RunUntilIdle(5000);
    // The script must be used up and no modal widget left on top, or a second Drag in the same
    // test would start among leftovers.
    ASSERT_EQ(headless.GetBackend().GetScriptedStepsLeft(), 0);
    EXPECT_EQ(GetTopModalWidget(), nullptr);
  }
  // The cell under the pixel the cell is shown at.
  tCPointF Snapped(tCPointF cell) const {
    // Rounding shifts a point by up to half a pixel each way, a quarter of a cell along each
    // window axis at zoom 2. Expected values are therefore worked out from this cell and not from
    // the one asked for.
    const tCPoint p = Pixel(cell);
    return view.WindowToCanvas({static_cast<float>(p.x), static_cast<float>(p.y)});
  }
  const XFormRecord& Now() const { return overlay.GetCurrentRecord(); }

  static inline XFormOverlayDragTest* current = nullptr;
  // Members are destroyed in reverse order, so the platform outlives the app, and the overlay goes
  // first while its view, target and record still exist.
  platform::headless::HeadlessPlatform headless;
  CApp app;
  CBackdrop* backdrop = nullptr;
  CWidget* widget = nullptr;
  TurnedView view;
  tCCmdTarget target;
  XFormRecord record;
  CXFormOverlayManager overlay;
  std::vector<int> codes;
  std::vector<XFormRecord> seen;
};

void ExpectNear(tCPointF p, tCPointF q, float within = 1e-3f) {
  EXPECT_NEAR(p.x, q.x, within);
  EXPECT_NEAR(p.y, q.y, within);
}

TEST_F(XFormOverlayDragTest, ADragInsideMovesByThePointersTravelOnTheCanvas) {
  Begin();
  const tCPointF from(180.0f, 160.0f);
  // The offset is the travel from the press to the last point, so the stop on the way must not add
  // to it.
  Drag(from, {{185.0f, 162.0f}, {200.0f, 171.0f}});
  EXPECT_EQ(codes.front(), CXFormOverlayManager::kDragBegin);
  EXPECT_EQ(codes.back(), CXFormOverlayManager::kDragEnd);
  ExpectNear(Now().offset, Snapped({200.0f, 171.0f}) - Snapped(from));
  EXPECT_EQ(Now().scaleX, 1.0f);
  EXPECT_EQ(Now().rotation, 0.0f);
  // With Shift only the longer way counts.
  Begin();
  // The travel is about 20 cells across and 11 down, measured along the canvas axes and not the
  // turned window's, so the y part is dropped.
  Drag(from, {{200.0f, 171.0f}}, {platform::kKeyShift});
  EXPECT_NEAR(Now().offset.y, 0.0f, 1e-6f);
  EXPECT_NEAR(Now().offset.x, Snapped({200.0f, 171.0f}).x - Snapped(from).x, 1e-3f);
}

TEST_F(XFormOverlayDragTest, ACornerScalesAboutThePivotAndASideStretchesOneWay) {
  Begin();
  const tCPointF corner(300.0f, 200.0f);
  // Halfway from the corner to the pivot, at (250, 175). The scale is the ratio of the pointer's
  // distances from the pivot, here about 0.5, and the offset stays zero because the pivot is the
  // centre.
  const tCPointF half = TurnedView::kCentre + (corner - TurnedView::kCentre) * 0.5f;
  Drag(corner, {{290.0f, 190.0f}, half});
  const tCPointF start = Snapped(corner) - TurnedView::kCentre;
  const tCPointF end = Snapped(half) - TurnedView::kCentre;
  const float m = std::hypot(end.x, end.y) / std::hypot(start.x, start.y);
  EXPECT_NEAR(Now().scaleX, m, 1e-4f);
  EXPECT_NEAR(Now().scaleY, m, 1e-4f);
  EXPECT_NEAR(m, 0.5f, 0.02f);
  ExpectNear(Now().offset, {});
  // The right side changes the width only.
  Begin();
  // The side starts 100 cells from the pivot and ends 150 from it, which gives 1.5.
  Drag({300.0f, 150.0f}, {{350.0f, 150.0f}});
  EXPECT_NEAR(Now().scaleX, 1.5f, 0.02f);
  EXPECT_EQ(Now().scaleY, 1.0f);
  // Far out the scale stops at 50, and through the pivot it keeps a size.
  Begin();
  // The pointer ends at distance 0 from the pivot, and the scale is held at 1/50 = 0.02 instead of
  // reaching 0.
  Drag(corner, {TurnedView::kCentre});
  EXPECT_NEAR(Now().scaleX, 1.0f / 50.0f, 1e-6f);
  EXPECT_GT(Now().scaleY, 0.0f);
}

TEST_F(XFormOverlayDragTest, TheRingTurnsAboutThePivotAndShiftSnapsToFifteenDegrees) {
  // The pivot counts from the centre of the bounds, so its point is (240, 170). Being off the
  // centre, it makes the turn shift the frame as well.
  record.pivot = {40.0f, 20.0f};
  Begin();
  const tCPointF pivotPoint = record.bounds.Centre() + record.pivot;
  // 8 cells left of the frame's left edge, which is 16 window pixels.
  const tCPointF ring(92.0f, 150.0f);
  ASSERT_EQ(overlay.HitTest(view.CanvasToWindow(ring)), CXFormOverlayManager::kHitRing);
  const tCPointF quarter = pivotPoint + Turned(ring - pivotPoint, 0.25);
  Drag(ring, {pivotPoint + Turned(ring - pivotPoint, 0.1), quarter});
  const tCPointF a = Snapped(ring) - pivotPoint;
  const tCPointF b = Snapped(quarter) - pivotPoint;
  // The two angles are about -172 and -82 degrees, so the difference does not cross the jump of
  // atan2 at 180 degrees and comes to about 0.25.
  const float expected = static_cast<float>((std::atan2(b.y, b.x) - std::atan2(a.y, a.x)) / kTurn);
  EXPECT_NEAR(Now().rotation, expected, 1e-4f);
  // The pivot point stays where it was.
  ExpectNear(Now().bounds.Centre() + Now().pivot + Now().offset, pivotPoint);

  Begin();
  // 0.23 turn is 5.52 steps of 1/24 turn, which rounds to 6 and so to 0.25.
  Drag(ring, {pivotPoint + Turned(ring - pivotPoint, 0.23)}, {platform::kKeyShift});
  EXPECT_FLOAT_EQ(Now().rotation * 24.0f, std::nearbyint(Now().rotation * 24.0f));
  EXPECT_NEAR(Now().rotation, 0.25f, 1e-6f);
}

TEST_F(XFormOverlayDragTest, APointerOnThePivotLeavesTheTurnAsItWas) {
  Begin();
  const tCPointF ring(92.0f, 150.0f);
  const tCPointF step = TurnedView::kCentre + Turned(ring - TurnedView::kCentre, 0.1);
  // The second drag makes this same step before going on to the pivot, so equal rotations mean
  // that the last move added nothing.
  Drag(ring, {step});
  const float turned = Now().rotation;
  Begin();
  // The view shows the pivot on a whole pixel, where the pointer has no
  // angle about it.
  Drag(ring, {step, TurnedView::kCentre});
  EXPECT_EQ(Now().rotation, turned);
  // Each reported record is looked at, since a bad angle on the way could be gone again by the
  // end.
  for (const XFormRecord& r : seen) EXPECT_TRUE(std::isfinite(r.rotation));
}

TEST_F(XFormOverlayDragTest, TwoFingersPinchAndTwistAboutThePivot) {
  Begin();
  CWidget* handled = nullptr;
  SGestureRecord gesture;
  // The last argument is the phase. The begin, the two changes and the end give one notice each,
  // the codes 2, 3, 3 and 4 below.
  overlay.OnManipulation(&handled, gesture, 0);
  EXPECT_EQ(handled, widget);
  gesture.scale = 2.0f;
  overlay.OnManipulation(&handled, gesture, 1);
  EXPECT_EQ(Now().scaleX, 2.0f);
  EXPECT_EQ(Now().scaleY, 2.0f);
  gesture.rotation = 0.25f;
  overlay.OnManipulation(&handled, gesture, 2);
  // The gesture's angle counts the other way round from the record's.
  EXPECT_EQ(Now().rotation, -0.25f);
  ExpectNear(Now().offset, {});
  EXPECT_EQ(codes, (std::vector<int>{2, 3, 3, 4}));
  // A gesture that is no number changes nothing.
  Begin();
  overlay.OnManipulation(&handled, SGestureRecord(), 0);
  gesture.scale = NAN;
  overlay.OnManipulation(&handled, gesture, 1);
  EXPECT_EQ(Now(), record);
}

TEST_F(XFormOverlayDragTest, AfterAKeyTheFrameComesBackOneQuietSecondLater) {
  Begin();
  EXPECT_EQ(overlay.IsChanging(), 0);
  CWidget* handled = nullptr;
  overlay.OnKeyDown(&handled, 'h');
  EXPECT_EQ(overlay.IsChanging(), 1);
  headless.GetClock().AdvanceMilliseconds(900);
  overlay.OnTick();
  EXPECT_EQ(overlay.IsChanging(), 1);
  overlay.OnKeyDown(&handled, 'v');
  // 900 ms after the second key is still short of its second, though 1800 ms after the first. The
  // next 200 make it 1100.
  headless.GetClock().AdvanceMilliseconds(900);
  overlay.OnTick();
  EXPECT_EQ(overlay.IsChanging(), 1) << "the second key began the second again";
  headless.GetClock().AdvanceMilliseconds(200);
  overlay.OnTick();
  EXPECT_EQ(overlay.IsChanging(), 0);
  // Shown again after hiding, it waits for the quiet second too.
  overlay.SetShown(0, 0);
  overlay.SetShown(1, 0);
  EXPECT_EQ(overlay.IsChanging(), 1);
  // One millisecond over the second, so the result does not hang on how the exact end is compared.
  headless.GetClock().AdvanceMilliseconds(1001);
  overlay.OnTick();
  EXPECT_EQ(overlay.IsChanging(), 0);
}

}  // namespace
