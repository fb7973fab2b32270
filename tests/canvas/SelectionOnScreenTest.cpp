#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "canvas/Canvas.h"
#include "canvas/SelectionBackdrop.h"
#include "canvas/SelectionOutline.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/App.h"
#include "framework/app/TabletManager.h"
#include "framework/app/WinWindow.h"
#include "framework/base/CmdTarget.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/ResizeRequest.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/canvas/AntPixels.h"
#include "tests/canvas/RendererTesting.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

constexpr int kWidgetLeft = 20;
constexpr int kWidgetTop = 10;
constexpr int kWindowWidth = 400;
constexpr int kWindowHeight = 300;

// A main window of 400 x 300 whose canvas widget (id 5 at (20, 10),
// 360 x 280) shows a canvas of 100 x 80; the window keeps the selection's
// outline. What the window shows is read from the headless screen.
class SelectionOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    backdrop = new CSelectionBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, kWindowWidth, kWindowHeight, "Canvas", 1), 0);
    ASSERT_EQ(app.PostInit(), 0);
    shown = new CWidget();
    shown->SetId(CCanvas::kCanvasWidgetId);
    shown->SetPosition(kWidgetLeft, kWidgetTop, 0);
    shown->SetSize(360, 280, 0);
    backdrop->AddChild(shown, 0);
    backdrop->SetReady();
    ASSERT_EQ(canvas.Init(), 0);
    CProjectInfo description;
    description.width = 100;
    description.height = 80;
    ASSERT_EQ(canvas.SetUpForSize(description), 0);
    ASSERT_EQ(canvas.InstallDisplayCallbacks(shown), 0);
    tCPoint topLeft(130, 100);
    ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageViewPosition, nullptr, PayloadOf(&topLeft), 1), 0);
    before = Screen();
  }
  void TearDown() override {
    app.DestroyTabletManager();
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    g_outlineAntsPhase = 0;
    g_outlineRefreshCost = 0;
  }

  // The window's pixels once it has drawn what was invalidated.
  std::vector<uint32_t> Screen() {
    platform::headless::RunUntilIdle(1000);
    backdrop->Present();
    return Shown();
  }
  // The window's pixels as the last present left them.
  std::vector<uint32_t> Shown() {
    platform::headless::RunUntilIdle(1000);
    platform::headless::HeadlessBackend::WindowImage image;
    EXPECT_TRUE(headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), image));
    EXPECT_EQ(image.width, kWindowWidth);
    return image.pixels;
  }
  void Send(uint32_t code, int64_t payload = 0) {
    // 2 is a message handled.
    const int result = canvas.OnMessage(code, nullptr, payload, 1);
    ASSERT_TRUE(result == 0 || result == 2) << result;
  }
  // The cell a window pixel shows.
  tCPoint CellOf(int x, int y) {
    const tCPointF cell = canvas.WindowToCanvas({x + 0.5f, y + 0.5f});
    return {static_cast<int>(std::floor(cell.x)), static_cast<int>(std::floor(cell.y))};
  }
  // Every pixel that changed since the selection-less screen is an ant on
  // a selected cell at the edge of the cells given, and there are ants.
  void ExpectAntsOnlyAlongEdgeOf(const std::vector<uint32_t>& screen, const tCRect& cells) {
    int ants = 0;
    for (int y = 0; y < kWindowHeight; ++y) {
      for (int x = 0; x < kWindowWidth; ++x) {
        const uint32_t pixel = screen[y * kWindowWidth + x];
        if (pixel == before[y * kWindowWidth + x]) continue;
        ASSERT_TRUE(IsAntPixel(pixel)) << x << "," << y << " " << std::hex << pixel;
        const tCPoint cell = CellOf(x, y);
        const bool inside = cell.x >= cells.left && cell.x < cells.right &&
                            cell.y >= cells.top && cell.y < cells.bottom;
        const bool edge = cell.x <= cells.left || cell.x >= cells.right - 1 ||
                          cell.y <= cells.top || cell.y >= cells.bottom - 1;
        ASSERT_TRUE(inside && edge) << "ant at " << x << "," << y << " on cell " << cell.x
                                    << "," << cell.y;
        ++ants;
      }
    }
    EXPECT_GT(ants, 0);
  }
  // The outline as the last view change built it, against the same view
  // drawn without the selection.
  void ExpectAntsOnlyAlongEdgeOfShownSelection(const tCRect& cells) {
    canvas.SetSelectionMode(0);
    shown->Invalidate(0);
    before = Screen();
    canvas.SetSelectionMode(1);
    shown->Invalidate(0);
    ExpectAntsOnlyAlongEdgeOf(Screen(), cells);
  }

  platform::headless::HeadlessPlatform headless;
  CApp app;
  CSelectionBackdrop* backdrop = nullptr;
  CWidget* shown = nullptr;
  CCanvas canvas;
  std::vector<uint32_t> before;
};

TEST_F(SelectionOnScreen, SelectAllShowsMovingAntsOnTheCanvasEdgeUntilDeselected) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    const ThreadingScope scope(threads, threads > 1 ? 1 : 0);
    Send(CCanvas::kMessageSelectAll);
    const std::vector<uint32_t> first = Screen();
    ExpectAntsOnlyAlongEdgeOf(first, {0, 0, 100, 80});
    // Every pixel of the shown canvas's rim carries an ant.
    const tCRect view = canvas.GetViewRect() + tCPoint(kWidgetLeft, kWidgetTop);
    for (int x = view.left; x < view.right; ++x) {
      EXPECT_TRUE(IsAntPixel(first[view.top * kWindowWidth + x])) << x;
      EXPECT_TRUE(IsAntPixel(first[(view.bottom - 1) * kWindowWidth + x])) << x;
    }

    // The ticks of the view, a second apart, move and pulse the dashes; a
    // refresh shows the phase the one before it took.
    for (int tick = 0; tick < 2; ++tick) {
      headless.GetClock().AdvanceMilliseconds(1000);
      ASSERT_EQ(CCanvas::OnViewTick(reinterpret_cast<intptr_t>(&canvas), shown), 0);
    }
    const std::vector<uint32_t> later = Screen();
    ExpectAntsOnlyAlongEdgeOf(later, {0, 0, 100, 80});
    EXPECT_NE(later, first);

    Send(CCanvas::kMessageDeselectAll);
    EXPECT_EQ(Screen(), before);
  }
}

TEST_F(SelectionOnScreen, TheAntsFollowTheSelectionThroughZoomFlipsAndMoves) {
  // Off the canvas's middle, so that a mirrored outline would miss it.
  const tCRect cells(10, 20, 30, 35);
  ASSERT_EQ(canvas.GetLayerManager()->AddLayer(1, 0, 0, 0, 0), 0);
  auto* layer = dynamic_cast<CLayer*>(canvas.GetLayerManager()->GetCurrentLayer());
  ASSERT_NE(layer, nullptr);
  CPaintCell paint{};
  paint.colour = 0xFF2060A0u;
  for (int y = cells.top; y < cells.bottom; ++y)
    for (int x = cells.left; x < cells.right; ++x) PutCell(*layer->GetPaintCellMap(), x, y, paint);
  Send(CCanvas::kMessageSelectLayerContents);
  float zoom = 2.0f;
  Send(CCanvas::kMessageZoomShown, PayloadOf(&zoom));
  ExpectAntsOnlyAlongEdgeOfShownSelection(cells);
  for (const uint32_t flip : {CCanvas::kMessageFlipHorizontal, CCanvas::kMessageFlipVertical}) {
    SCOPED_TRACE(flip);
    int on = 1;
    Send(flip, PayloadOf(&on));
    ExpectAntsOnlyAlongEdgeOfShownSelection(cells);
  }
  tCPoint topLeft(40, 30);
  Send(CCanvas::kMessageViewPosition, PayloadOf(&topLeft));
  ExpectAntsOnlyAlongEdgeOfShownSelection(cells);
}

TEST_F(SelectionOnScreen, ACanvasResizeTakesTheAntsAwayAndANewSelectionFitsTheNewSize) {
  Send(CCanvas::kMessageSelectAll);
  SResizeRequest request;
  request.width = 60;
  request.height = 50;
  ASSERT_EQ(canvas.Resize(request, 0), 0);
  EXPECT_EQ(backdrop->GetSelectionOutlineValid(), 0);
  shown->Invalidate(0);
  before = Screen();
  for (const uint32_t pixel : before) EXPECT_FALSE(IsAntPixel(pixel)) << std::hex << pixel;
  Send(CCanvas::kMessageSelectAll);
  ExpectAntsOnlyAlongEdgeOf(Screen(), {0, 0, 60, 50});
}

TEST_F(SelectionOnScreen, ARefreshShowsThePhaseTakenByTheOneBeforeIt) {
  Send(CCanvas::kMessageSelectAll);
  const std::vector<uint32_t> first = Screen();
  headless.GetClock().AdvanceMilliseconds(1000);
  ASSERT_EQ(InvalidateSelectionOutline(&canvas, backdrop, 0, 1), 0);
  EXPECT_EQ(g_outlineAntsPhase, g_outlineClock.GetElapsedMilliseconds() >> 4);
  EXPECT_EQ(Shown(), first) << "presented before the new phase was taken";
  ASSERT_EQ(InvalidateSelectionOutline(&canvas, backdrop, 0, 1), 0);
  EXPECT_NE(Shown(), first);
}

TEST_F(SelectionOnScreen, TheAntsLeaveWhileTheViewChangesAndFollowTheNewViewAfter) {
  Send(CCanvas::kMessageSelectAll);
  ASSERT_NE(Screen(), before);
  Send(CCanvas::kMessageGeometryChanging, 0);
  EXPECT_EQ(backdrop->GetSelectionOutlineValid(), 0);
  EXPECT_EQ(Screen(), before) << "no ants during the change";
  // A view changed without its own rebuild gets its outline at the end.
  ASSERT_EQ(canvas.SetZoom(2.0f, 0), 0);
  shown->Invalidate(0);
  before = Screen();
  Send(CCanvas::kMessageGeometryChanging, 1);
  EXPECT_EQ(backdrop->GetSelectionOutlineValid(), 1);
  ExpectAntsOnlyAlongEdgeOf(Screen(), {0, 0, 100, 80});

  // Without a selection in force the bracket builds nothing.
  Send(CCanvas::kMessageDeselectAll);
  Send(CCanvas::kMessageGeometryChanging, 0);
  Send(CCanvas::kMessageGeometryChanging, 1);
  EXPECT_EQ(backdrop->GetSelectionOutlineValid(), 0);
}

}  // namespace
