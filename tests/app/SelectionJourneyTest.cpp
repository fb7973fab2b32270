// The selection in the program's main window: a layer's disc selected
// through the backbone, its ants on screen through a window resize, and
// the painting cropped to it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/DWKBackbone.h"
#include "app/DWKBackdrop.h"
#include "canvas/Canvas.h"
#include "canvas/SelectionMask.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/WidgetEvents.h"
#include "paint/Layer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/canvas/AntPixels.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

// A disc of radius 30 about cell (60, 50) of a painting of 200 x 150, off
// the painting's middle.
constexpr float kDiscX = 60.5f;
constexpr float kDiscY = 50.5f;
constexpr float kRadius = 30.0f;
constexpr PixelARGB kDiscColour = 0xFF2060A0u;

// The canvas widget as the main window's widget resource gives it: the
// client area whole, taking the canvas view's events.
void AddCanvasWidget(CDWKBackdrop& backdrop) {
  auto* canvas = new CWidget();
  canvas->SetId(CCanvas::kCanvasWidgetId);
  SWidgetAxis whole;
  whole.sizeFromParent = 1;
  canvas->SetAxis(kAxisX, whole);
  canvas->SetAxis(kAxisY, whole);
  canvas->EnableEvents(kEventKey | kEventTick | kEventMouseMove | kEventLeftButton |
                           kEventMiddleButton | kEventRightButton | kEventWheel,
                       0);
  canvas->SetHitTestable(1);
  canvas->SetVisible(1, 0);
  ASSERT_EQ(backdrop.AddChild(canvas, 0), 0);
  canvas->UpdateLayout(0);
}

// The program's main window of 400 x 300 with the backbone's canvas shown
// in its canvas widget, and a painted disc on the current layer.
class SelectionJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    backdrop = new CDWKBackdrop();
    AddCanvasWidget(*backdrop);
    ASSERT_NE(backdrop->GetCanvasWidget(), nullptr);
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 400, 300, "Tintora", 1), 0);
    ASSERT_EQ(app.PostInit(), 0);
    backdrop->SetReady();
    ASSERT_EQ(backbone.Init(), kResultSuccess);
    canvas = backbone.GetCanvas();
    ASSERT_EQ(canvas->InstallDisplayCallbacks(backdrop->GetCanvasWidget()), 0);
    CProjectInfo request;
    request.width = 200;
    request.height = 150;
    ASSERT_EQ(Send(CDWKBackbone::kMessageNewPainting, PayloadOf(&request)), 0);
    ASSERT_EQ(canvas->GetWidth(), 200);
    auto* layer = dynamic_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    ASSERT_NE(layer, nullptr);
    CPaintCell paint{};
    paint.colour = kDiscColour;
    paint.depth = 40;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x)
        if (InDisc(x, y)) PutCell(*layer->GetPaintCellMap(), x, y, paint);
  }
  void TearDown() override {
    app.DestroyTabletManager();
    canvas->SetWidget(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
  }

  static bool InDisc(int x, int y) {
    return std::hypot(x + 0.5f - kDiscX, y + 0.5f - kDiscY) <= kRadius;
  }
  int Send(uint32_t code, int64_t payload = 0) {
    return backbone.SendToBackbone(code, nullptr, payload);
  }
  // The window's pixels once it has drawn what was invalidated.
  std::vector<uint32_t> Screen() {
    platform::headless::RunUntilIdle(1000);
    backdrop->Present();
    platform::headless::RunUntilIdle(1000);
    platform::headless::HeadlessBackend::WindowImage image;
    EXPECT_TRUE(headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), image));
    width = image.width;
    return image.pixels;
  }
  // Against the same view without the selection, every changed pixel is an
  // ant on the disc's border, and there are ants left and right of it.
  void ExpectAntsOnTheDiscsBorder() {
    canvas->SetSelectionMode(0);
    backdrop->GetCanvasWidget()->Invalidate(0);
    const std::vector<uint32_t> plain = Screen();
    canvas->SetSelectionMode(1);
    backdrop->GetCanvasWidget()->Invalidate(0);
    const std::vector<uint32_t> shown = Screen();
    ASSERT_EQ(shown.size(), plain.size());
    int left = 0, right = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] == plain[i]) continue;
      const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
      ASSERT_TRUE(IsAntPixel(shown[i])) << x << "," << y;
      const tCPointF cell = canvas->WindowToCanvas({x + 0.5f, y + 0.5f});
      ASSERT_LT(std::fabs(std::hypot(cell.x - kDiscX, cell.y - kDiscY) - kRadius), 1.5f)
          << x << "," << y;
      (cell.x < kDiscX ? left : right) += 1;
    }
    EXPECT_GT(left, 20);
    EXPECT_GT(right, 20);
  }

  platform::headless::HeadlessPlatform headless;
  CApp app;
  CDWKBackdrop* backdrop = nullptr;
  CDWKBackbone backbone;
  CCanvas* canvas = nullptr;
  int width = 0;
};

TEST_F(SelectionJourney, TheDiscsAntsStayOnItsBorderThroughAWindowResize) {
  ASSERT_EQ(Send(CCanvas::kMessageSelectLayerContents), kResultHandled);
  ASSERT_EQ(canvas->GetSelectionMode(), 1);
  ExpectAntsOnTheDiscsBorder();

  headless.GetBackend().InjectPlacement(GetMainWindow()->GetHandle(), {0, 0, 520, 360}, 0);
  platform::headless::RunUntilIdle(1000);
  ASSERT_EQ(backdrop->GetWidth(), 520);
  EXPECT_EQ(backdrop->GetSelectionOutlineValid(), 1) << "built for the new size";
  ExpectAntsOnTheDiscsBorder();
  EXPECT_EQ(width, 520);
}

TEST_F(SelectionJourney, ThePaintingIsCroppedToTheDiscsBounds) {
  ASSERT_EQ(Send(CCanvas::kMessageSelectLayerContents), kResultHandled);
  const tCRect box = SelectionMaskBounds(canvas);
  ASSERT_EQ(box, tCRect(30, 20, 91, 81));
  ASSERT_EQ(Send(CCanvas::kMessageCropToSelection), 0);
  EXPECT_EQ(backbone.GetProject().width, 61);
  EXPECT_EQ(backbone.GetProject().height, 61);
  ASSERT_EQ(canvas->GetWidth(), 61);
  ASSERT_EQ(canvas->GetHeight(), 61);
  // The disc keeps its cells, now counted from the box's corner.
  auto* layer = dynamic_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
  for (int y = 0; y < 61; ++y) {
    for (int x = 0; x < 61; ++x) {
      const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
      const bool painted = cell && cell->colour == kDiscColour;
      ASSERT_EQ(painted, InDisc(x + box.left, y + box.top)) << x << "," << y;
    }
  }
  // The selection went with the old size, and with it the ants.
  EXPECT_EQ(canvas->GetSelectionMode(), 0);
  for (const uint32_t pixel : Screen()) ASSERT_FALSE(IsAntPixel(pixel));

  // A selection of 4 cells across is not cropped to.
  CImNav16 mask(canvas->GetSelectionMask());
  for (int y = 0; y < 61; ++y)
    for (int x = 0; x < 61; ++x)
      mask.GetRow(y)[x] = static_cast<uint16_t>((x >= 10 && x < 14 ? 0 : 255) << 8);
  mask.Release();
  canvas->SetSelectionMode(1);
  EXPECT_EQ(Send(CCanvas::kMessageCropToSelection), kResultHandled);
  EXPECT_EQ(canvas->GetWidth(), 61);

  // Nor one of 40 across: a painting that narrow could not be opened again.
  CImNav16 narrow(canvas->GetSelectionMask());
  for (int y = 0; y < 61; ++y)
    for (int x = 0; x < 61; ++x)
      narrow.GetRow(y)[x] = static_cast<uint16_t>((x >= 10 && x < 50 ? 0 : 255) << 8);
  narrow.Release();
  EXPECT_EQ(Send(CCanvas::kMessageCropToSelection), kResultBadParameter);
  EXPECT_EQ(canvas->GetWidth(), 61);
  EXPECT_EQ(backbone.GetProject().width, 61);
}

}  // namespace
