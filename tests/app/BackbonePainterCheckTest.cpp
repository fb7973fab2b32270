// The painter's check through the backbone alone: its messages set up the
// painting, pick the tool, its colour and size, and a pen dragged over the
// canvas widget paints with the current tool.
#include <gtest/gtest.h>

#include <cmath>

#include "app/DWKBackbone.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Backdrop.h"
#include "paint/Layer.h"
#include "paint/canvas/Canvas.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/StrokeWatch.h"
#include "tests/paint/PaintMapTesting.h"
#include "tools/canvasinput/CanvasPointerInput.h"

namespace {

constexpr PixelARGB kRed = 0xFFFF0000u;
constexpr int kRow = 300;


// A main window of 1000 x 800 whose canvas widget, filling it, shows the
// backbone's canvas; a pen is plugged in.
class BackbonePainterCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    headless.GetBackend().AttachPen(true);
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 1000, 800, "Tintora", 1), 0);
    ASSERT_EQ(app.PostInit(), 0);
    shown = new CWidget();
    shown->SetId(CCanvas::kCanvasWidgetId);
    shown->SetSize(1000, 800, 0);
    shown->SetHitTestable(1);
    backdrop->AddChild(shown, 0);
    backdrop->SetReady();
    tCCmdTarget::SetBackdropTarget(&watch);
    ASSERT_EQ(backbone.Init(), kResultSuccess);
    canvas = backbone.GetCanvas();
    ASSERT_EQ(canvas->InstallDisplayCallbacks(shown), 0);
    platform::headless::RunUntilIdle(1000);
    // Presses right after the window came up are ignored.
    headless.GetClock().AdvanceMilliseconds(500);
  }
  void TearDown() override {
    tCCmdTarget::SetBackdropTarget(nullptr);
    app.DestroyTabletManager();
    canvas->SetWidget(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
  }

  void NewPainting(int width, int height) {
    CProjectInfo request;
    request.width = width;
    request.height = height;
    ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageNewPainting, nullptr,
                                      PayloadOf(&request)),
              0);
    ASSERT_EQ(canvas->GetWidth(), width);
  }

  // A pen drag along the row of the painting, from one cell to another.
  void Drag(float from, float to) {
    std::vector<tCPoint> points;
    for (float x = from; x <= to; x += 3.0f) {
      const tCPointF at = canvas->CanvasToWindow({x + 0.5f, kRow + 0.5f});
      points.push_back({static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y))});
    }
    platform::headless::HeadlessBackend& backend = headless.GetBackend();
    backend.ScriptInput(GetMainWindow()->GetHandle(), PenDragSteps(points, 0.8f, 0.8f));
    platform::headless::RunUntilIdle(5000);
    ASSERT_EQ(backend.GetScriptedStepsLeft(), 0);
  }

  CPaintCell Cell(int x, int y) {
    auto* const layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
    return cell ? *cell : CPaintCell{};
  }
  // How many cells of the column across the stroke hold paint.
  int PaintedAcross(int x) {
    int painted = 0;
    for (int y = kRow - 60; y <= kRow + 60; ++y) painted += Cell(x, y).depth > 0 ? 1 : 0;
    return painted;
  }
  int Modified() {
    int32_t flag = -1;
    backbone.QueryBackbone(CDWKBackbone::kMessageModifiedFlag, nullptr, PayloadOf(&flag));
    return flag;
  }

  platform::headless::HeadlessPlatform headless;
  StrokeWatch<> watch{headless.GetClock()};
  CApp app;
  CBackdrop* backdrop = nullptr;
  CWidget* shown = nullptr;
  CDWKBackbone backbone;
  CCanvas* canvas = nullptr;
};

TEST_F(BackbonePainterCheck, ADragPaintsTheColourWithDepthAndASmallerSizeANarrowerLine) {
  NewPainting(800, 600);
  ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, 4900), 0);
  ASSERT_EQ(backbone.SendToBackbone(0xF1000002u, nullptr, kRed), 0);
  EXPECT_EQ(Modified(), 0);

  Drag(100.0f, 400.0f);
  const CPaintCell painted = Cell(250, kRow);
  EXPECT_GT(painted.depth, 0);
  const PixelARGB colour = painted.colour;
  EXPECT_GT((colour >> 16) & 0xFF, 0xC0u) << std::hex << colour;
  EXPECT_LT((colour >> 8) & 0xFF, 0x40u) << std::hex << colour;
  EXPECT_LT(colour & 0xFF, 0x40u) << std::hex << colour;
  EXPECT_EQ(Cell(250, kRow + 150).depth, 0);
  // The stroke's end reached the backbone, which passed it on and marked
  // the painting changed.
  EXPECT_EQ(watch.strokeEnds, 1);
  EXPECT_EQ(Modified(), 1);
  const int wide = PaintedAcross(250);

  float smaller = 0.1f;
  ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageToolSize, nullptr, PayloadOf(&smaller)),
            0);
  NewPainting(800, 600);
  EXPECT_EQ(Cell(250, kRow).depth, 0) << "the new painting is empty";
  EXPECT_EQ(Modified(), 0);
  Drag(100.0f, 400.0f);
  const int narrow = PaintedAcross(250);
  EXPECT_GT(narrow, 0);
  EXPECT_LT(narrow, wide);
}

}  // namespace
