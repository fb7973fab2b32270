#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "canvas/Canvas.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/App.h"
#include "framework/app/TabletManager.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tools/base/ToolBase.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;
using PenStep = platform::headless::HeadlessBackend::PenStep;

constexpr int kBrushId = 4900;

// The canvas holds the current tool only to hand it on; the backbone
// double answers for it.
class HeldTool : public CToolBase {
 public:
  HeldTool() : CToolBase(kBrushId) {}
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 10.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int ComputeDab(CPaintCell*, int, const float*, float, int) override { return 0; }
};

// The backbone as far as a drag of the tool size reaches it: tools by id
// with their sizes, the current one, and a property message that can be
// made to fail.
class ToolBackbone : public tCCmdTarget {
 public:
  ToolBackbone() { SetBackboneTarget(this); }
  ~ToolBackbone() override { SetBackboneTarget(nullptr); }

  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    switch (code) {
      case CCanvas::kMessageToolId:
        *PointerOf<int32_t>(payload) = current;
        return kResultHandled;
      case CCanvas::kMessageToolSize:
        if (set) return 0;
        *PointerOf<float>(payload) = sizes[current];
        return kResultHandled;
      case CCanvas::kMessagePickTool:
        picked.push_back(static_cast<int>(payload));
        current = static_cast<int>(payload);
        return kResultHandled;
      case CCanvas::kMessageToolProperty: {
        if (propertyResult != kResultSuccess) return propertyResult;
        const auto* value = PointerOf<CCanvas::SToolPropertyValue>(payload);
        if (value->id == CCanvas::kSizePropertyId) sizes[current] = value->value;
        return kResultHandled;
      }
      case CCanvas::kMessageToolSettingsChanged:
        ++settingsChanged;
        return kResultHandled;
      default:
        return 0;
    }
  }

  int current = kBrushId;
  std::map<int, float> sizes{{kBrushId, 1.0f}, {CCanvas::kEraserToolId, 2.0f}};
  std::vector<int> picked;
  int propertyResult = kResultSuccess;
  int settingsChanged = 0;
};

// A main window of 400 x 300 whose canvas widget (id 5, placed at
// (20, 10)) shows a canvas of 100 x 80. A press with Shift held drags
// the tool size; any other press tells which cell it hit.
class CanvasPainterCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    backend().AttachPen(true);
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 400, 300, "Canvas", 1), 0);
    ASSERT_EQ(app.PostInit(), 0);
    shown = new CWidget();
    shown->SetId(CCanvas::kCanvasWidgetId);
    shown->SetPosition(20, 10, 0);
    shown->SetSize(360, 280, 0);
    shown->SetHitTestable(1);
    shown->SetVisible(1, 0);
    backdrop->AddChild(shown, 0);
    shown->SetLeftDownHandler(
        [](intptr_t data, CWidget* widget, CWidget** handled, tCPoint point) {
          auto& test = *reinterpret_cast<CanvasPainterCheck*>(data);
          *handled = widget;
          if (GetApp()->IsShiftDown()) {
            test.dragResult = test.canvas.AdjustToolSizeByDrag();
            return 0;
          }
          widget->LocalToWindowPoint(point);
          const tCPointF cell = test.canvas.WindowToCanvas(
              {static_cast<float>(point.x), static_cast<float>(point.y)});
          test.hitCells.push_back({static_cast<int>(std::floor(cell.x)),
                                   static_cast<int>(std::floor(cell.y))});
          return 0;
        },
        reinterpret_cast<intptr_t>(this));
    ASSERT_EQ(canvas.Init(), 0);
    CProjectInfo description;
    description.width = 100;
    description.height = 80;
    ASSERT_EQ(canvas.SetUpForSize(description), 0);
    canvas.SetWidget(shown);
    canvas.SetCurrentTool(&brush);
    platform::headless::RunUntilIdle(1000);
  }
  void TearDown() override {
    app.DestroyTabletManager();
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    SetPenInverted(0);
  }

  platform::headless::HeadlessBackend& backend() { return headless.GetBackend(); }
  platform::WindowHandle handle() { return GetMainWindow()->GetHandle(); }

  // Shift held, a press at (100, 100), the moves given, the release where
  // the last one ended.
  void ShiftDrag(const std::vector<int>& xs) {
    std::vector<Step> steps{Step::Key(platform::kKeyShift, true),
                            Step::Button(0, true, 100, 100)};
    for (const int x : xs) steps.push_back(Step::Move(x, 100));
    steps.push_back(Step::Button(0, false, xs.empty() ? 100 : xs.back(), 100));
    steps.push_back(Step::Key(platform::kKeyShift, false));
    backend().ScriptInput(handle(), steps);
    platform::headless::RunUntilIdle(1000);
    ASSERT_EQ(backend().GetScriptedStepsLeft(), 0);
  }

  platform::headless::HeadlessPlatform headless;
  CApp app;
  CBackdrop* backdrop = nullptr;
  CWidget* shown = nullptr;
  ToolBackbone backbone;
  HeldTool brush;
  CCanvas canvas;
  int dragResult = -1;
  std::vector<std::pair<int, int>> hitCells;
};

TEST_F(CanvasPainterCheck, AShiftDragRightRaisesTheToolSizeOnceItHasStarted) {
  ShiftDrag({102});
  EXPECT_EQ(dragResult, 0);
  EXPECT_EQ(backbone.sizes[kBrushId], 1.0f);
  EXPECT_EQ(backbone.settingsChanged, 0);

  // 3 pixels start the drag there; 50 more add 25 steps of 0.01.
  ShiftDrag({103, 153});
  EXPECT_EQ(dragResult, 0);
  EXPECT_FLOAT_EQ(backbone.sizes[kBrushId], 1.25f);
  EXPECT_EQ(backbone.settingsChanged, 1);
  EXPECT_TRUE(backbone.picked.empty());

  // Far to either side the size stops at 0 and at 5.
  ShiftDrag({96, -300});
  EXPECT_EQ(backbone.sizes[kBrushId], 0.0f);
  ShiftDrag({104, 1200});
  EXPECT_EQ(backbone.sizes[kBrushId], 5.0f);
}

TEST_F(CanvasPainterCheck, WithTheErasersEndTheEraserIsSizedAndTheToolComesBack) {
  PenStep hover;
  hover.x = 100;
  hover.y = 100;
  hover.eraser = true;
  backend().InjectPen(handle(), hover);
  platform::headless::RunUntilIdle(1000);
  ASSERT_EQ(GetPenInverted(), 1);

  ShiftDrag({103, 153});
  EXPECT_EQ(dragResult, 0);
  EXPECT_FLOAT_EQ(backbone.sizes[CCanvas::kEraserToolId], 2.25f);
  EXPECT_EQ(backbone.sizes[kBrushId], 1.0f);
  EXPECT_EQ(backbone.picked, (std::vector<int>{CCanvas::kEraserToolId, kBrushId}));
  EXPECT_EQ(backbone.current, kBrushId);

  // A failing message ends the drag with its code, the tool still picked
  // again.
  backbone.picked.clear();
  backbone.propertyResult = kResultCreateFailed;
  ShiftDrag({103, 153});
  EXPECT_EQ(dragResult, kResultCreateFailed);
  EXPECT_EQ(backbone.picked, (std::vector<int>{CCanvas::kEraserToolId, kBrushId}));
  EXPECT_EQ(backbone.current, kBrushId);
}

TEST_F(CanvasPainterCheck, AClickOnAZoomedTurnedViewHitsTheCellShownThere) {
  // Set up, the view was centred in the canvas widget.
  EXPECT_EQ(canvas.GetViewRect(), tCRect(130, 100, 230, 180));
  ASSERT_EQ(canvas.SetZoom(2.0f, 0), 0);
  ASSERT_EQ(canvas.SetRotation(0.25f, 0), 0);
  for (const auto& cell : std::vector<std::pair<int, int>>{{30, 20}, {0, 0}, {99, 79}}) {
    const tCPointF shownAt = canvas.CanvasToWindow(
        {static_cast<float>(cell.first) + 0.5f, static_cast<float>(cell.second) + 0.5f});
    const int x = static_cast<int>(std::lround(shownAt.x)) + 20;
    const int y = static_cast<int>(std::lround(shownAt.y)) + 10;
    hitCells.clear();
    backend().ScriptInput(handle(), {Step::Button(0, true, x, y), Step::Button(0, false, x, y)});
    platform::headless::RunUntilIdle(1000);
    EXPECT_EQ(hitCells, (std::vector<std::pair<int, int>>{cell})) << x << "," << y;
  }
}

}  // namespace

namespace {

TEST_F(CanvasPainterCheck, TurningByHandAViewThatFillsTheWindowTurnsItAboutTheWindowsMiddle) {
  ASSERT_EQ(canvas.SetZoom(4.0f, 0), 0);
  canvas.SetViewOrigin(-30, -20, 0);
  const tCRect before = canvas.GetViewRect();
  const tCPoint middle = backdrop->GetFrame().Centre();
  const tCPoint d = middle - before.Centre();
  canvas.SetViewDragActive(1);
  ASSERT_EQ(canvas.SetRotation(0.25f, 0), 0);
  // A quarter turn takes (dx, dy) to (-dy, dx) about the window's middle.
  const tCRect after = canvas.GetViewRect();
  EXPECT_EQ(after.Size(), before.Size());
  EXPECT_EQ(after.left + (before.Size().x >> 1), middle.x + d.y);
  EXPECT_EQ(after.top + (before.Size().y >> 1), middle.y - d.x);
  // Turned by hand without filling the window, it turns about its own.
  ASSERT_EQ(canvas.SetZoom(1.0f, 0), 0);
  const tCRect small = canvas.GetViewRect();
  ASSERT_EQ(canvas.SetRotation(0.5f, 0), 0);
  EXPECT_EQ(canvas.GetViewRect(), small);
}

}  // namespace
