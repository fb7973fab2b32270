// The painter's check through the backbone alone: its messages set up the
// painting, pick the tool, its colour and size, and the pen drags the
// current tool across the canvas as the canvas hands the tool pen samples.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/DWKBackbone.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Backdrop.h"
#include "paint/Layer.h"
#include "paint/canvas/Canvas.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/paint/PaintMapTesting.h"
#include "tools/base/StrokeTarget.h"
#include "tools/base/ToolBase.h"

namespace {

constexpr PixelARGB kRed = 0xFFFF0000u;
constexpr int kRow = 300;

SStrokePoint PenAt(float x, float y, float pressure) {
  SStrokePoint p;
  p.x = x;
  p.y = y;
  p.pressure = pressure;
  p.flags = 1;
  return p;
}

// A main window of 1000 x 800 whose canvas widget shows the backbone's
// canvas.
class BackbonePainterCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 1000, 800, "Tintora", 1), 0);
    shown = new CWidget();
    shown->SetId(CCanvas::kCanvasWidgetId);
    shown->SetSize(1000, 800, 0);
    shown->SetVisible(1, 0);
    backdrop->AddChild(shown, 0);
    ASSERT_EQ(backbone.Init(), kResultSuccess);
    canvas = backbone.GetCanvas();
    canvas->SetWidget(shown);
    platform::headless::RunUntilIdle(1000);
  }
  void TearDown() override {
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
    // As the canvas does when it hears the message (again, once it does).
    ASSERT_EQ(canvas->SetUpForSize(request), 0);
  }

  // A horizontal drag along the row, as the canvas hands it to the current
  // tool, ended with the canvas's announcement that the layer changed.
  void Drag(float from, float to) {
    CToolBase* const tool = backbone.GetCurrentTool();
    ASSERT_NE(tool, nullptr);
    CLayerManager& layers = *canvas->GetLayerManager();
    auto* const layer = dynamic_cast<CLayer*>(layers.GetCurrentLayer());
    ASSERT_NE(layer, nullptr);
    CImNav8 grain(canvas->GetBlankGrain());
    SStrokeTarget target;
    target.layer = layer;
    target.paintCells = layer->GetPaintCellMap();
    target.grain = &grain;
    ASSERT_EQ(tool->StrokeStart(canvas, target, PenAt(from, static_cast<float>(kRow), 0.8f)), 0);
    for (float x = from + 2.5f; x <= to; x += 2.5f) {
      headless.GetClock().AdvanceMilliseconds(8);
      SStrokePoint p = PenAt(x, static_cast<float>(kRow), 0.8f);
      ASSERT_EQ(tool->StrokePoint(canvas, target, &p, 1), 0);
    }
    ASSERT_EQ(tool->StrokeEnd(canvas, target, PenAt(to, static_cast<float>(kRow), 0.8f)), 0);
    canvas->SendToBackbone(CDWKBackbone::kMessageLayerChanged, canvas, layers.GetCurrentIndex());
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
