/*
 * Drives the canvas through its message handler and checks both what it answers and what it sends
 * out. Send passes a code, a payload that is mostly the address of a variable, and a flag: 1
 * applies the value, 0 writes the current one back through that address. ToolHub registers as the
 * backbone target, hands out its tool and logs the messages that arrive, so tests can compare
 * their order, number and payloads. The MousePressure tests need no canvas: they check how a
 * weight becomes a pressure, first from direct arguments, then from process-wide settings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "canvas/MousePressure.h"
#include "framework/app/PressureCurve.h"
#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "tools/base/ToolBase.h"
#include "tests/canvas/RendererTesting.h"

class CToolBase;

namespace {

// The backbone's side of the canvas's messages: its current tool, and a
// note of every message.
class ToolHub : public tCCmdTarget {
 public:
  ToolHub() { SetBackboneTarget(this); }
  // As the fixture's last member the hub is destroyed first, so the target is cleared before the
  // widgets and the canvas go and no message can reach a dead hub.
  ~ToolHub() override { SetBackboneTarget(nullptr); }
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    codes.push_back(code);
    // The payload is the address of the asker's tool pointer, and the answer is written through
    // it; the return value stays 0.
    if (code == 0xFF0010E9u) *PointerOf<CToolBase*>(payload) = tool;
    if (code == CCanvas::kMessageCanvasChanged) changed.push_back(payload);
    return 0;
  }
  CToolBase* tool = nullptr;
  std::vector<uint32_t> codes;
  std::vector<int64_t> changed;
};

class CanvasMessages : public RendererFixture {
 protected:
  void SetUp() override {
    parent.SetSize(200, 160, 0);
    shown = new CWidget();
    shown->SetSize(200, 160, 0);
    parent.AddChild(shown, 0);
    canvas.SetWidget(shown);
    MakeCanvas(60, 40);
  }
  int Send(uint32_t code, int64_t payload, int set = 1, tCCmdTarget* sender = nullptr) {
    return canvas.OnMessage(code, sender, payload, set);
  }
  CWidget parent;
  CWidget* shown = nullptr;
  ToolHub hub;
};

TEST_F(CanvasMessages, TheCanvasAnswersForItselfAndTakesTheBackbonesTool) {
  CCanvas* asked = nullptr;
  EXPECT_EQ(Send(CCanvas::kQueryCanvas, PayloadOf(&asked), 0), 0);
  EXPECT_EQ(asked, &canvas);

  // The overrides only make the class concrete; the test compares the tool's address and nothing
  // it computes.
  class HeldTool : public CToolBase {
   public:
    HeldTool() : CToolBase(4900) {}
    int RebuildTables() override { return 0; }
    float GetMinNibSize() override { return 1.0f; }
    float GetMaxNibSize() override { return 10.0f; }
    float GetDabSpacing(float) override { return 1.0f; }
    int ComputeDab(CPaintCell*, int, const float*, float, int) override { return 0; }
  } held;
  hub.tool = &held;
  EXPECT_EQ(Send(CCanvas::kMessageToolChanged, 0), 0);
  EXPECT_EQ(canvas.GetCurrentTool(), hub.tool);
  EXPECT_EQ(Send(CCanvas::kMessageToolDropped, 0), 0);
  EXPECT_EQ(canvas.GetCurrentTool(), nullptr);
}

TEST_F(CanvasMessages, ZoomAndRotationAreSetAndAnswered) {
  float zoom = 2.0f;
  EXPECT_EQ(Send(CCanvas::kMessageZoomShown, PayloadOf(&zoom)), 0);
  EXPECT_EQ(canvas.GetZoom(), 2.0f);
  EXPECT_EQ(canvas.GetViewRect().Size(), tCPoint(120, 80));
  float turns = 0.25f;
  EXPECT_EQ(Send(CCanvas::kMessageRotationShown, PayloadOf(&turns)), 0);
  EXPECT_EQ(canvas.GetRotation(), 0.25f);
  float answer = 0.0f;
  Send(CCanvas::kMessageZoomShown, PayloadOf(&answer), 0);
  EXPECT_EQ(answer, 2.0f);
  Send(CCanvas::kMessageRotationShown, PayloadOf(&answer), 0);
  EXPECT_EQ(answer, 0.25f);
  // A zoom that is no number leaves the view and is refused.
  float bad = -1.0f;
  EXPECT_EQ(Send(CCanvas::kMessageZoomShown, PayloadOf(&bad)), kResultBadParameter);
  EXPECT_EQ(canvas.GetZoom(), 2.0f);
  // The log is not emptied after SetUp, so this count covers what arrived since the hub was built,
  // not only the changes made above.
  EXPECT_EQ(std::count(hub.codes.begin(), hub.codes.end(), CCanvas::kMessageViewChanging), 3);
}

TEST_F(CanvasMessages, TheTransformHandlesMoveBeforeAndAfterEveryViewChange) {
  float zoom = 2.0f;
  Send(CCanvas::kMessageZoomShown, PayloadOf(&zoom));
  // Each change counts twice, once before and once after, so the running total goes 2, 4, 6, 8.
  EXPECT_EQ(backbone.handleUpdates, 2);
  float turns = 0.25f;
  Send(CCanvas::kMessageRotationShown, PayloadOf(&turns));
  EXPECT_EQ(backbone.handleUpdates, 4);
  int flip = 1;
  Send(CCanvas::kMessageFlipHorizontal, PayloadOf(&flip));
  EXPECT_EQ(backbone.handleUpdates, 6);
  tCPoint corner(4, 6);
  Send(CCanvas::kMessageViewPosition, PayloadOf(&corner));
  EXPECT_EQ(backbone.handleUpdates, 8);
  // Queries change nothing, and without a widget there are no handles.
  Send(CCanvas::kMessageZoomShown, PayloadOf(&zoom), 0);
  canvas.SetWidget(nullptr);
  canvas.UpdateTransformHandles(1);
  EXPECT_EQ(backbone.handleUpdates, 8);
}

TEST_F(CanvasMessages, ARegionRedrawRendersTheClippedCellsAndTellsOfTheLayer) {
  Paint(Layer(0), {0, 0, 60, 40}, Cell(0xFF204080u, 100));
  ASSERT_EQ(RenderWhole(-1), 0);
  const std::vector<PixelARGB> before = Pixels();
  // This changes the layer alone. The composite keeps the first colour until the redraw message,
  // which is why the earlier pixels can serve as the reference.
  Paint(Layer(0), {0, 0, 60, 40}, Cell(0xFF80A020u, 100));
  // Clipped to the 60 x 40 canvas this leaves columns 50 to 59 and rows 30 to 39, so (55, 35) must
  // change and (10, 10) must not.
  tCRect region(50, 30, 90, 90);
  EXPECT_EQ(Send(CCanvas::kMessageRedrawRegion, PayloadOf(&region), 1, Layer(0)), 0);
  // Only the cells of the region inside the canvas are composed afresh.
  EXPECT_NE(Pixel(55, 35), before[35 * 60 + 55]);
  EXPECT_EQ(Pixel(10, 10), before[10 * 60 + 10]);
  EXPECT_EQ(hub.changed, (std::vector<int64_t>{0}));
  // A region wholly outside does nothing.
  tCRect outside(70, 50, 80, 60);
  EXPECT_EQ(Send(CCanvas::kMessageRedrawRegion, PayloadOf(&outside), 1, Layer(0)), 0);
  EXPECT_EQ(hub.changed.size(), 1u);
}

TEST_F(CanvasMessages, SetUpSizesTheCanvasAndNeedsACanvasWidgetToShowIt) {
  CProjectInfo description;
  description.width = 120;
  description.height = 90;
  CCanvas fresh;
  ASSERT_EQ(fresh.Init(), 0);
  // Drops what the fixture and Init sent, so that front() below is the first message of the set-up
  // itself.
  hub.codes.clear();
  // Without a main window there is no canvas widget to bind.
  EXPECT_EQ(fresh.OnMessage(CCanvas::kMessageSetUp, nullptr, PayloadOf(&description), 1),
            kResultBadParameter);
  // The set-up reports failure for the missing widget, yet the size has already been taken.
  EXPECT_EQ(fresh.GetWidth(), 120);
  EXPECT_EQ(fresh.GetHeight(), 90);
  EXPECT_EQ(hub.codes.front(), CCanvas::kMessageViewChanging);
}

struct SPressureCase {
  int toolId;
  float biasedWeight;
  int first;
  float expected;
};

TEST(MousePressure, TheTableScalesTheBiasedWeightPerToolAndIsDefinedAtTheEnds) {
  // The pressure is not capped at 1: tools 4901 and 4903 reach 1.224 at full weight. The last
  // argument matters too, as 4903 at 0.25 gives 0.525 with 1 but 0.51 with 0. A weight of 3 counts
  // as 1, and a negative one or NaN counts as 0, giving 0.05.
  const SPressureCase cases[] = {
      {4900, 0.5f, 1, 0.75f},  {4901, 0.5f, 1, 0.975f}, {4914, 0.5f, 0, 0.65f},
      {4903, 0.5f, 1, 1.0f},   {4903, 0.25f, 1, 0.525f}, {4903, 0.25f, 0, 0.51f},
      {4900, 1.0f, 1, 1.0f},   {4901, 1.0f, 0, 1.224f},  {4903, 1.0f, 0, 1.224f},
      // No weight at all, and weights outside 0..1 or not a number.
      {4900, 0.0f, 1, 0.05f},  {4900, -1.0f, 1, 0.05f},  {4900, 3.0f, 1, 1.0f},
      {4900, std::numeric_limits<float>::quiet_NaN(), 1, 0.05f},
  };
  for (const SPressureCase& c : cases) {
    const float p = MousePressureFor(c.toolId, c.biasedWeight, c.first);
    EXPECT_TRUE(std::isfinite(p)) << c.toolId << " " << c.biasedWeight;
    EXPECT_NEAR(p, c.expected, 1e-5f) << c.toolId << " " << c.biasedWeight;
  }
}

// The process-wide form reads the pressure curve, its corners included.
TEST(MousePressure, TheSamplesPressureFollowsTheWeightAndTheBias) {
  // Weight and bias act together: 0.5 with bias 0.25 gives the same 0.4 as 0.25 with bias 0.5, and
  // 0.3 with bias 0.7 gives the 0.75 of 0.5 with bias 0.5.
  const struct {
    float weight, bias, expected;
  } cases[] = {{0.5f, 0.5f, 0.75f}, {0.25f, 0.5f, 0.4f}, {0.5f, 0.25f, 0.4f},
               {1.0f, 0.0f, 1.0f},  {0.0f, 1.0f, 0.05f}, {0.3f, 0.7f, 0.75f}};
  for (const auto& c : cases) {
    SetCurrentToolWeight(c.weight);
    SetPressureBias(c.bias);
    EXPECT_NEAR(MousePressureFor(4900, 1), c.expected, 1e-5f) << c.weight << " " << c.bias;
  }
  // Weight and bias outlive the test, so they are reset for whatever runs next in this process.
  ResetPressureCurve();
}

TEST_F(CanvasMessages, AFullRedrawDuringALiveTransformShowsTheLayerWhereItIsGoing) {
  Paint(Layer(0), {10, 10, 20, 20}, Cell(0xFFFF0000u, 200));
  ASSERT_EQ(Send(CCanvas::kMessageRedraw, 0), 0);
  // The masks differ only in green and blue, so the two sides are equal when both are 0, however
  // strong the red is.
  EXPECT_EQ(Pixel(15, 15) & 0xFFFFFFu, Pixel(15, 15) & 0xFF0000u) << "red where its cells are";
  SLayerXFormState& live = renderer.GetLayerXFormState();
  live.targetLayer = 0;
  // The painted columns 10 to 19 are shown at 30 to 39, so the cell at (15, 15) turns up at (35,
  // 15).
  live.offsetX = 20.0f;
  ASSERT_EQ(Send(CCanvas::kMessageRedraw, 0), 0);
  EXPECT_EQ(Pixel(35, 15), 0xFFFF0000u) << "where the transform puts it";
  EXPECT_EQ(Pixel(15, 15), 0xFFFFFFFFu) << "the paper where it was";
  live.Reset();
}

}  // namespace
