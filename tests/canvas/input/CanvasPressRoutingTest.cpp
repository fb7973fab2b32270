/*
 * Plays scripted mouse and pen input into a headless main window and checks which presses become
 * strokes and which are taken by something else: a waiting script, an overlay, a sticker layer,
 * the colour sampler or a refusal. A test makes a spy tool current through Use, plays its input,
 * lets the message loop run until idle, and then reads the spy's noted samples beside the messages
 * noted by the hub. The tool's id decides much of the routing, so one spy class stands in for
 * brush, pencil, eraser and transform tools. Most tests unplug the pen first, because the fixture
 * starts with one attached.
 */
#include <gtest/gtest.h>

#include <vector>

#include "canvas/CanvasPickWaiter.h"
#include "canvas/MousePressure.h"
#include "canvas/SelectionBackdrop.h"
#include "framework/app/PressureCurve.h"
#include "framework/base/Result.h"
#include "paint/layers/LayerCreators.h"
#include "paint/textlayer/TextLayer.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "tests/canvas/input/CanvasPainterTesting.h"

namespace {

// A tool that notes the samples its stroke operations get, and fails its
// stroke point from a given sample on.
class SpyTool : public CToolBase {
 public:
  // The id is what sets one spy apart from another: 4900 is treated as the oil brush,
  // kEraserToolId as the eraser, though the code behind them is the same.
  explicit SpyTool(int id) : CToolBase(id) {}
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 4.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int ComputeDab(CPaintCell*, int, const float*, float, int) override { return 0; }
  int StrokeStart(CStrokeCanvas*, const SStrokeTarget&, const SStrokePoint& p) override {
    starts.push_back(p);
    return 0;
  }
  int StrokePoint(CStrokeCanvas*, const SStrokeTarget&, SStrokePoint* p, int) override {
    points.push_back(*p);
    // The sample is stored before the count is compared, so the failing sample is noted too. With
    // failFrom 2 the first point returns 0 and the second returns kResultOutOfMemory, leaving two
    // points.
    return static_cast<int>(points.size()) >= failFrom ? kResultOutOfMemory : 0;
  }
  int StrokeEnd(CStrokeCanvas*, const SStrokeTarget&, const SStrokePoint& p) override {
    ends.push_back(p);
    return 0;
  }
  // Looks with count first because operator[] on a map would insert an entry for an unknown id;
  // such ids read as 0.
  float GetProperty(int id) override { return properties.count(id) ? properties[id] : 0.0f; }

  std::vector<SStrokePoint> starts, points, ends;
  // Far above the number of samples a drag here yields, so a spy does not fail unless a test
  // lowers it.
  int failFrom = 1 << 30;
  std::map<int, float> properties;
};

class CanvasPressRouting : public CanvasPainterFixture {
 protected:
  void Use(CToolBase* tool) {
    // The hub answers the current tool query with this bare pointer, so it is set before the
    // canvas hears of the change, and the tool has to stay alive while input is played.
    hub.currentTool = tool;
    ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageToolChanged, nullptr, 0, 1), 0);
  }
  // A mouse drag across the middle of the canvas.
  void MouseDrag(std::vector<Step> before = {}, std::vector<Step> after = {}) {
    // The steps in before run ahead of the press and those in after follow the release, so a key
    // passed down in one and up in the other is held for the whole drag.
    std::vector<Step> steps = std::move(before);
    const tCPoint a = WindowPixelOf({30.5f, 40.5f});
    steps.push_back(Step::Button(0, true, a.x, a.y));
    // Moves land 8, 16, 24 and 32 pixels right of the press. The button then comes up at 32, where
    // the last move ended, so the release adds no distance.
    for (int i = 1; i <= 4; ++i) steps.push_back(Step::Move(a.x + 8 * i, a.y));
    steps.push_back(Step::Button(0, false, a.x + 32, a.y));
    steps.insert(steps.end(), after.begin(), after.end());
    backend().ScriptInput(handle(), steps);
    platform::headless::RunUntilIdle(2000);
    // Steps left over would mean the drag was cut short. A fatal assertion in a helper ends the
    // helper alone; the test body goes on.
    ASSERT_EQ(backend().GetScriptedStepsLeft(), 0);
  }
  CLayerManager* Layers() { return canvas.GetLayerManager(); }
  // Without a tablet every sample comes from the mouse.
  void UnplugPen() {
    // The order matters: SetUp ran PostInit with the pen attached, so the pen goes first, then the
    // tablet manager from that time, and PostInit runs again with no pen to find.
    backend().AttachPen(false);
    app.DestroyTabletManager();
    ASSERT_EQ(app.PostInit(), 0);
  }
};

// A script run in a mode of its choosing, noting what it is handed.
class WaitingRun : public CCanvasPickWaiter {
 public:
  // Registered for the object's lifetime. The destructor sets the waiter to null without looking
  // whose it is, so two runs should not overlap.
  WaitingRun() { SetCanvasPickWaiter(this); }
  ~WaitingRun() { SetCanvasPickWaiter(nullptr); }
  // Returns the field as it stands, which lets one test change the mode between drags.
  int GetScriptMode() const override { return mode; }
  int DeliverPickedPoint(const SPenSample& sample, int32_t) override {
    points.push_back(sample);
    return 0;
  }
  int DeliverPickedSample(const SPenSample& sample, int32_t, int32_t eventCode) override {
    samples.push_back(sample);
    codes.push_back(eventCode);
    return 0;
  }
  int mode = 0;
  std::vector<SPenSample> points;
  std::vector<SPenSample> samples;
  std::vector<int32_t> codes;
};

// One run goes through four modes, one drag for each, and the lists carry over from phase to
// phase. Later checks therefore compare with what earlier drags left, such as the single point
// from the first.
TEST_F(CanvasPressRouting, AWaitingScriptTakesThePressInsteadOfTheTool) {
  UnplugPen();
  SpyTool brush(4900);
  Use(&brush);
  WaitingRun run;
  run.mode = CCanvasPickWaiter::kWaitingForPoint;
  MouseDrag();
  EXPECT_TRUE(brush.starts.empty());
  ASSERT_EQ(run.points.size(), 1u);
  // The point comes in canvas cells where the press was.
  EXPECT_NEAR(run.points[0].x, 30.5f, 1.0f);
  // WindowPixelOf rounds down to a whole window pixel, so the cell read back may be a fraction off
  // the one asked for.
  EXPECT_NEAR(run.points[0].y, 40.5f, 1.0f);

  run.mode = CCanvasPickWaiter::kWaitingForSample;
  MouseDrag();
  EXPECT_TRUE(brush.starts.empty());
  ASSERT_FALSE(run.codes.empty());
  EXPECT_EQ(run.codes.front(), CCanvasPickWaiter::kSampleOfPress);
  EXPECT_EQ(run.codes.back(), CCanvasPickWaiter::kSampleOfRelease);

  run.mode = CCanvasPickWaiter::kPlaying;
  // The samples of the previous phase are still in the list, so the check is that it does not
  // grow.
  const size_t taken = run.samples.size();
  MouseDrag();
  EXPECT_TRUE(brush.starts.empty()) << "a playing script keeps the canvas";
  EXPECT_EQ(run.samples.size(), taken);
  EXPECT_EQ(run.points.size(), 1u);

  // The same drag now paints, which shows that the script held the earlier ones back and not the
  // set-up.
  run.mode = 0;
  MouseDrag();
  EXPECT_EQ(brush.starts.size(), 1u);
}

// A tool whose first stroke point sees a press come in, as a stroke's
// message pump reads the painter's next press when the stroke lags behind
// the pointer; notes whether its own stroke still counts as running then.
class PressedAgainTool : public SpyTool {
 public:
  PressedAgainTool(CCanvasPointerInput& input, CCanvas& canvas, CWidget* widget)
      : SpyTool(4900), m_input(input), m_canvas(canvas), m_widget(widget) {}
  int StrokePoint(CStrokeCanvas* strokeCanvas, const SStrokeTarget& target, SStrokePoint* p,
                  int flags) override {
    if (!m_pressed) {
      // Set before the nested press: if that press did start a stroke, its first point would come
      // back here and press again without end.
      m_pressed = true;
      CWidget* handled = nullptr;
      // Calls the input directly instead of scripting a press, so the second press falls inside
      // the first stroke's point with no dependence on timing.
      m_input.HandlePointerEvent(&m_canvas, m_widget, &handled, {20, 40});
      activeAfterPress = m_canvas.GetStrokeActive();
    }
    return SpyTool::StrokePoint(strokeCanvas, target, p, flags);
  }
  // Stays -1 if no stroke point ever came, which tells that case apart from a stroke read as
  // inactive, 0.
  int activeAfterPress = -1;

 private:
  CCanvasPointerInput& m_input;
  CCanvas& m_canvas;
  CWidget* m_widget;
  bool m_pressed = false;
};

// Had it started a stroke of its own, that stroke's end would have left the
// keys to the shortcuts while the first still painted: an undo then took
// away the layer under it.
TEST_F(CanvasPressRouting, APressReadWhileAStrokeRunsStartsNoStrokeInsideIt) {
  UnplugPen();
  PressedAgainTool brush(input, canvas, shown);
  Use(&brush);
  MouseDrag();
  EXPECT_EQ(brush.starts.size(), 1u);
  EXPECT_EQ(brush.ends.size(), 1u);
  // Read inside the first stroke, so 1 means the nested press neither ended that stroke nor
  // cleared its flag. The flag falls to 0 once the outer stroke is over.
  EXPECT_EQ(brush.activeAfterPress, 1);
  EXPECT_EQ(canvas.GetStrokeActive(), 0);
}

// A main window that shows its overlay until a press takes it away.
class OverlaidWindow : public CSelectionBackdrop {
 public:
  int GetOverlayState() const override { return state; }
  void DismissOverlay() override {
    state = 0;
    ++dismissed;
  }
  int state = 1;
  int dismissed = 0;
};

// Runs without the fixture: the window, view and canvas are built by hand and the event is handed
// straight to the input. The press counts as handled by the view although no stroke starts, and
// the pointer stays idle.
TEST(CanvasOverlayPress, APressWhileTheOverlayShowsOnlyTakesItAway) {
  OverlaidWindow window;
  auto* view = new CWidget();
  ASSERT_EQ(window.AddChild(view, 0), 0);
  CCanvas canvas(20, 10);
  ASSERT_EQ(canvas.Init(), 0);
  SpyTool brush(4900);
  canvas.SetCurrentTool(&brush);
  CCanvasPointerInput input;
  CWidget* handled = nullptr;
  EXPECT_EQ(input.HandlePointerEvent(&canvas, view, &handled, {5, 5}), 0);
  EXPECT_EQ(handled, view);
  EXPECT_EQ(window.dismissed, 1);
  EXPECT_TRUE(brush.starts.empty());
  EXPECT_EQ(canvas.GetPointerIdle(), 1);
}

TEST_F(CanvasPressRouting, PressesWithinTheFirst100MsAfterActivationAreIgnored) {
  UnplugPen();
  SpyTool brush(4900);
  Use(&brush);
  // Just below the 32-bit wrap of the millisecond clock, so that the
  // second case crosses it.
  for (const int64_t start : {int64_t{0}, int64_t{0xFFFFFFFF} - 50}) {
    const int64_t now = headless.GetClock().Milliseconds();
    // The clock is only asked to move when the start lies ahead of it; for the start of 0 it is
    // left where it is.
    if (start > now) Advance(start - now);
    app.GetActivationTimer().Start();
    // 99 ms is the last value that is refused. The hub steps the clock on stroke samples alone, so
    // the ignored drag brings none of its 20 ms steps, and one more millisecond reaches the limit
    // of 100.
    Advance(99);
    // The round before left one stroke in the list, which would spoil the check for none.
    brush.starts.clear();
    MouseDrag();
    EXPECT_TRUE(brush.starts.empty()) << start;
    Advance(1);
    MouseDrag();
    EXPECT_EQ(brush.starts.size(), 1u) << start;
  }
}

TEST_F(CanvasPressRouting, MouseSamplesTakeTheirPressureFromTheTable) {
  UnplugPen();
  SpyTool oilBrush(4900);
  SpyTool pencil(4901);
  oilBrush.SetMousePressure(0.5f);
  pencil.SetMousePressure(0.5f);
  Use(&oilBrush);
  MouseDrag();
  ASSERT_EQ(oilBrush.starts.size(), 1u);
  // A setting of 0.5 on tool 4900 comes out as 0.75, so the setting is not passed on unchanged.
  EXPECT_FLOAT_EQ(oilBrush.starts[0].pressure, 0.75f);
  ASSERT_FALSE(oilBrush.points.empty());
  EXPECT_FLOAT_EQ(oilBrush.points.back().pressure, 0.75f);

  // The pencil's release repeats the pressure of the sample before it.
  pencil.SetMousePressure(0.2f);
  Use(&pencil);
  MouseDrag();
  ASSERT_EQ(pencil.ends.size(), 1u);
  ASSERT_FALSE(pencil.points.empty());
  EXPECT_FLOAT_EQ(pencil.ends[0].pressure, pencil.points.back().pressure);
  // The expected value comes from the same table function with the pencil's id, so this checks
  // that the press uses tool and setting rather than fixing a number.
  EXPECT_FLOAT_EQ(pencil.points.back().pressure, MousePressureFor(4901, 0.2f, 0));
  // The press stored the tool's weight as the pressure curve's, clamped.
  EXPECT_EQ(GetCurrentToolWeight(), 0.2f);
  // 1.7 lies above the range, and the stored weight stops at 1.0.
  pencil.SetMousePressure(1.7f);
  MouseDrag();
  EXPECT_EQ(GetCurrentToolWeight(), 1.0f);
  // The weight is read through a free function and does not belong to the fixture, so it is put
  // back for the tests that follow.
  ResetPressureCurve();
}

TEST_F(CanvasPressRouting, ThePensEraserEndPaintsWithTheEraser) {
  SpyTool brush(4900);
  SpyTool eraser(CCanvas::kEraserToolId);
  // The eraser is known to the canvas apart from the current tool; the hub goes on naming the
  // brush throughout.
  canvas.SetEraserTool(&eraser);
  Use(&brush);
  std::vector<Step> steps;
  for (const int x : {60, 70, 80}) {
    PenStep pen;
    const tCPoint at = WindowPixelOf({static_cast<float>(x), 40.0f});
    pen.x = at.x;
    pen.y = at.y;
    // At cell 60 the pressure is 0, so the pen hovers with its eraser end already reported; the
    // tip touches at 70 with 0.5.
    pen.pressure = x == 60 ? 0.0f : 0.5f;
    pen.eraser = true;
    steps.push_back(Step::Pen(pen));
  }
  PenStep lift;
  lift.x = steps.back().x;
  lift.y = steps.back().y;
  // The lift reports the eraser end too, so the pen does not appear to turn over while the stroke
  // is ending.
  lift.eraser = true;
  steps.push_back(Step::Pen(lift));
  backend().ScriptInput(handle(), steps);
  platform::headless::RunUntilIdle(2000);
  EXPECT_TRUE(brush.starts.empty());
  EXPECT_EQ(eraser.starts.size(), 1u);
  EXPECT_EQ(eraser.ends.size(), 1u);
}

TEST_F(CanvasPressRouting, TextLayersTakeTheOilBrushOnANewLayerAndRefuseTheEraser) {
  RegisterTextLayerCreator();
  UnplugPen();
  ASSERT_EQ(Layers()->AddLayer(1, 0, CLayerBase::kKindText, 1, 0), 0);
  ASSERT_EQ(Layers()->GetCurrentLayer()->GetKind(), CLayerBase::kKindText);
  SpyTool eraser(CCanvas::kEraserToolId);
  Use(&eraser);
  MouseDrag();
  EXPECT_TRUE(eraser.starts.empty());
  EXPECT_EQ(hub.Count(CCanvasPointerInput::kWarningLayerKind), 1);
  // The refusal adds nothing: the first layer and the text layer are still the two there are.
  EXPECT_EQ(Layers()->GetLayerCount(), 2);

  SpyTool brush(4900);
  Use(&brush);
  MouseDrag();
  EXPECT_EQ(brush.starts.size(), 1u);
  ASSERT_EQ(Layers()->GetLayerCount(), 3);
  // The hub puts the new layer at the current index plus one. The text layer is at 1, so the paint
  // layer arrives at 2 and becomes current.
  EXPECT_EQ(Layers()->ClampCurrentIndex(), 2);
  EXPECT_EQ(Layers()->GetCurrentLayer()->GetKind(), CLayerBase::kKindPaint);
}

TEST_F(CanvasPressRouting, TheFirstPaintingToolOnAFreshLayerKeepsItAndRecordsItsKind) {
  UnplugPen();
  ASSERT_EQ(Layers()->AddLayer(1, 0, CLayerBase::kKindPaint, 1, 0), 0);
  CLayerBase* fresh = Layers()->GetCurrentLayer();
  fresh->SetFresh(1);
  // The eraser leaves it fresh; the brush takes it.
  SpyTool eraser(CCanvas::kEraserToolId);
  Use(&eraser);
  MouseDrag();
  EXPECT_EQ(fresh->IsFresh(), 1);
  // The layer was added on the manager directly and left no undo level, so the one level counted
  // further down comes from the brush's press.
  EXPECT_EQ(undo.GetLevelCount(), 0);
  SpyTool brush(4900);
  Use(&brush);
  MouseDrag();
  EXPECT_EQ(fresh->IsFresh(), 0);
  EXPECT_EQ(Layers()->GetCurrentLayer(), fresh);
  // The kind it keeps is recorded before the stroke.
  EXPECT_EQ(undo.GetLevelCount(), 1);
  EXPECT_EQ(brush.starts.size(), 1u);
}

// The sticker layer's side of a transform tool press.
struct SStickerPresses {
  // A static function, as the input takes a plain function pointer; what it sees and answers
  // therefore has to be static as well and outlives a test.
  static int Handle(CLayerBase* layer, int toolId) {
    seen.push_back({layer->GetKind(), toolId});
    return answer;
  }
  static inline std::vector<std::pair<int, int>> seen;
  static inline int answer = 0;
};

TEST_F(CanvasPressRouting, TransformToolsOfferTheirPressToAStickerLayerFirst) {
  UnplugPen();
  // A plain base layer is enough here, since the press goes by the layer's kind.
  RegisterLayerCreator(CLayerBase::kKindSticker, []() { return new CLayerBase(); });
  ASSERT_EQ(Layers()->AddLayer(1, 0, CLayerBase::kKindSticker, 1, 0), 0);
  input.SetStickerPressHandler(&SStickerPresses::Handle);
  SStickerPresses::seen.clear();
  // Both answers keep the tool from starting a stroke, so the handler's word is final in either
  // case.
  for (const int answer : {int{kResultHandled}, int{kResultSuccess}}) {
    SStickerPresses::answer = answer;
    for (const int id : {4910, 4911, 4912}) {
      SpyTool transform(id);
      Use(&transform);
      MouseDrag();
      EXPECT_TRUE(transform.starts.empty());
    }
  }
  using Seen = std::vector<std::pair<int, int>>;
  // Two answers times three tools make six calls, in loop order; 5 is the kind the sticker layer
  // reports.
  EXPECT_EQ(SStickerPresses::seen,
            (Seen{{5, 4910}, {5, 4911}, {5, 4912}, {5, 4910}, {5, 4911}, {5, 4912}}));
  // The registry is not part of the fixture, so the creator is taken out again by hand.
  RegisterLayerCreator(CLayerBase::kKindSticker, nullptr);
}

TEST_F(CanvasPressRouting, AnEmptySelectionRefusesTheStrokeWithTheSecondSign) {
  UnplugPen();
  SpyTool brush(4900);
  Use(&brush);
  // Sets the flag alone, with no selection made, so the refusal is seen to hang on this flag.
  canvas.SetSelectionOutlineEmpty(1);
  MouseDrag();
  EXPECT_TRUE(brush.starts.empty());
  EXPECT_EQ(hub.Count(CCanvasPointerInput::kWarningEmptySelection), 1);
}

TEST_F(CanvasPressRouting, AShiftPressDragsTheToolSizeInsteadOfPainting) {
  UnplugPen();
  SpyTool brush(4900);
  Use(&brush);
  MouseDrag({Step::Key(platform::kKeyShift, true)}, {Step::Key(platform::kKeyShift, false)});
  EXPECT_TRUE(brush.starts.empty());
  EXPECT_EQ(hub.Count(CCanvas::kMessageToolId), 1);
}

TEST_F(CanvasPressRouting, AStrokeThatFailsPartWayIsStillEnded) {
  UnplugPen();
  SpyTool brush(4900);
  brush.failFrom = 2;
  Use(&brush);
  MouseDrag();
  // The drag has four moves, but the second point fails and no third is asked for. The end still
  // comes once, which lets the canvas leave its active state.
  EXPECT_EQ(brush.points.size(), 2u);
  EXPECT_EQ(brush.ends.size(), 1u);
  EXPECT_EQ(canvas.GetStrokeActive(), 0);
  EXPECT_EQ(hub.Count(CCanvas::kMessageCanvasChanged), 1);
}

TEST_F(CanvasPressRouting, AStrokeLeavesTheMainWindowActive) {
  UnplugPen();
  SpyTool brush(4900);
  Use(&brush);
  // Cleared first, so that the closing check cannot pass on the state left by SetUp.
  platform::SetActiveWindow(0);
  MouseDrag();
  EXPECT_EQ(brush.ends.size(), 1u);
  EXPECT_EQ(platform::GetActiveWindow(), handle());
}

TEST_F(CanvasPressRouting, TheSamplerOutsideTheCanvasSetsTheColourAroundIt) {
  SpyTool sampler(CCanvasPointerInput::kSamplerId);
  Use(&sampler);
  UnplugPen();
  hub.currentColour = 0xFF336699u;
  // The widget's corner lies beside the canvas.
  const std::vector<Step> click{Step::Button(0, true, 30, 20), Step::Button(0, false, 30, 20)};
  // Window pixel (30, 20) is (10, 10) within the widget, which starts at (20, 10).
  backend().ScriptInput(handle(), click);
  platform::headless::RunUntilIdle(2000);
  EXPECT_EQ(backdrop->GetBackground(), 0xFF336699u);
  EXPECT_EQ(hub.Count(CCanvasPointerInput::kNoticeColourChanged), 0);

  // Inside, the colour under the pointer becomes the current colour.
  const tCPoint inside = WindowPixelOf({40.5f, 30.5f});
  backend().ScriptInput(handle(), {Step::Button(0, true, inside.x, inside.y),
                                   Step::Button(0, false, inside.x, inside.y)});
  platform::headless::RunUntilIdle(2000);
  // At least one, since the press and the release may both take a colour; the exact number is left
  // open.
  EXPECT_GE(hub.Count(CCanvasPointerInput::kNoticeColourChanged), 1);
  EXPECT_TRUE(sampler.starts.empty());
}

TEST_F(CanvasPressRouting, AMouseSampleLandsOnTheWindowPixelUnderThePointer) {
  UnplugPen();
  backend().ScriptInput(handle(), {Step::Move(123, 77)});
  platform::headless::RunUntilIdle(200);
  SPenSample sample;
  EXPECT_EQ(CCanvasPointerInput::ReadSample(&canvas, &sample, 0.4f), 1);
  // The sample is in window pixels: the widget's offset of (20, 10) is not taken off. With no
  // tablet, the pressure handed in comes back unchanged.
  EXPECT_EQ(sample.x, 123.0f);
  EXPECT_EQ(sample.y, 77.0f);
  EXPECT_EQ(sample.pressure, 0.4f);
}

}  // namespace
