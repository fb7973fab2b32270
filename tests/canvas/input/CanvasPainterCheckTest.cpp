#include <gtest/gtest.h>

#include <numeric>

#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "platform/Cursor.h"
#include "tests/canvas/input/CanvasPainterTesting.h"

namespace {

// Sets the job group's processors for one test.
class ProcessorScope {
 public:
  explicit ProcessorScope(int processors) : m_saved(ProcessorCount.load()) {
    ProcessorCount = processors;
  }
  ~ProcessorScope() { ProcessorCount = m_saved; }

 private:
  int m_saved;
};

class CanvasPainterCheck : public CanvasPainterFixture {
 protected:
  // The depth summed over the columns of the path's row band.
  int BandDepth(int x0, int x1, int y0, int y1) {
    int sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += Depth(x, y);
    return sum;
  }
};

TEST_F(CanvasPainterCheck, APenDragPaintsDeeperWithPressureAlongItsPathAndNowhereElse) {
  PenDrag(Line({15.5f, 40.5f}, {85.5f, 40.5f}, 36), 0.2f, 0.9f);

  // Paint lies along the path, deeper where the pen pressed harder.
  const int early = BandDepth(20, 40, 30, 51);
  const int late = BandDepth(60, 80, 30, 51);
  EXPECT_GT(early, 0);
  EXPECT_GT(late, early);
  EXPECT_GT(Depth(50, 40), 0);
  // Nothing far above, below or beyond the ends.
  EXPECT_EQ(BandDepth(0, kWidth, 0, 25), 0);
  EXPECT_EQ(BandDepth(0, kWidth, 56, kHeight), 0);
  EXPECT_EQ(BandDepth(0, 5, 0, kHeight), 0);
  EXPECT_EQ(BandDepth(96, kWidth, 0, kHeight), 0);

  // One undo record of a paint stroke, opened and closed.
  EXPECT_EQ(undo.GetLevelCount(), 1);
  EXPECT_EQ(undo.GetLastKind(), 0);
  EXPECT_EQ(canvas.GetStrokeActive(), 0);
  EXPECT_EQ(canvas.GetPointerIdle(), 1);
  EXPECT_EQ(platform::GetCapture(), 0u);
  EXPECT_EQ(hub.Count(CCanvasPointerInput::kNoticeStrokeStarting), 1);

  // The composite is what a whole render gives.
  CImage* composite = canvas.GetCompositeImage();
  CImage fresh(kWidth, kHeight, 0);
  ASSERT_EQ(renderer.RenderRegion(&fresh, &canvas, 1, 0, -1, nullptr, 0), 0);
  CImNav a(composite);
  CImNav b(&fresh);
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) differing += a.GetRow(y)[x] != b.GetRow(y)[x];
  EXPECT_EQ(differing, 0);

  // The window shows the lit stroke where the path runs and the paper
  // beside it.
  backdrop->Present();
  platform::headless::RunUntilIdle(200);
  platform::headless::HeadlessBackend::WindowImage image;
  ASSERT_TRUE(backend().GetWindowImage(handle(), image));
  const auto pixel = [&](tCPoint p) { return image.pixels[p.y * image.width + p.x] & 0xFFFFFFu; };
  const uint32_t paper = pixel(WindowPixelOf({50.5f, 10.5f}));
  EXPECT_EQ(paper, a.GetRow(10)[50] & 0xFFFFFFu);
  EXPECT_NE(pixel(WindowPixelOf({70.5f, 40.5f})), paper);
  EXPECT_EQ(pixel(WindowPixelOf({70.5f, 40.5f})), a.GetRow(40)[70] & 0xFFFFFFu);
}

TEST_F(CanvasPainterCheck, AZoomedTurnedViewPaintsTheCellsUnderThePen) {
  ASSERT_EQ(canvas.SetZoom(2.0f, 0), 0);
  ASSERT_EQ(canvas.SetRotation(0.125f, 0), 0);
  const std::vector<tCPointF> path = Line({30.5f, 20.5f}, {60.5f, 50.5f}, 30);
  PenDrag(path, 0.6f, 0.6f);
  for (const tCPointF& cell : {path[8], path[15], path[22]}) {
    const int x = static_cast<int>(cell.x);
    const int y = static_cast<int>(cell.y);
    EXPECT_GT(Depth(x, y), 0) << x << "," << y;
  }
  // The other diagonal stays clean.
  EXPECT_EQ(Depth(60, 20), 0);
  EXPECT_EQ(Depth(30, 50), 0);
}

TEST_F(CanvasPainterCheck, OneAndEightProcessorsPaintTheSameCells) {
  const std::vector<tCPointF> path = Line({10.5f, 60.5f}, {90.5f, 15.5f}, 40);
  std::vector<int> cells[2];
  for (int run = 0; run < 2; ++run) {
    ProcessorScope processors(run == 0 ? 1 : 8);
    CProjectInfo description;
    description.width = kWidth;
    description.height = kHeight;
    ASSERT_EQ(canvas.SetUpForSize(description), 0);
    // A brush fresh from the box each time: a used one holds less paint.
    COilPaintNew brush;
    brush.SetSize(0.1f);
    brush.SettingsChanged();
    canvas.SetCurrentTool(&brush);
    PenDrag(path, 0.3f, 0.8f);
    canvas.SetCurrentTool(nullptr);
    cells[run] = Depths();
  }
  EXPECT_GT(std::accumulate(cells[0].begin(), cells[0].end(), 0), 0);
  EXPECT_EQ(cells[0], cells[1]);
}

}  // namespace
