#include <gtest/gtest.h>

#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "tests/canvas/RendererTesting.h"

namespace {

constexpr int kWindowWidth = 200;
constexpr int kWindowHeight = 160;
constexpr PixelARGB kBackground = CBackdrop::kDefaultBackground;

// A canvas of 60 x 40 shown in a widget of the window's size, its
// composite filled by the test.
class CanvasDrawView : public RendererFixture {
 protected:
  void SetUp() override {
    parent.SetSize(kWindowWidth, kWindowHeight, 0);
    shown = new CWidget();
    shown->SetSize(kWindowWidth, kWindowHeight, 0);
    parent.AddChild(shown, 0);
    canvas.SetWidget(shown);
    MakeCanvas(60, 40);
    canvas.SetViewOrigin(70, 60, 0);
  }
  void Fill(const std::function<PixelARGB(int, int)>& colour) {
    CImNav nav(canvas.GetCompositeImage());
    for (int y = 0; y < nav.GetHeight(); ++y)
      for (int x = 0; x < nav.GetWidth(); ++x) nav.GetRow(y)[x] = colour(x, y);
  }
  // The whole window drawn by the canvas's draw callback.
  std::vector<PixelARGB> Draw(const tCRect& rect = {0, 0, kWindowWidth, kWindowHeight}) {
    CImage target(kWindowWidth, kWindowHeight, 0);
    EXPECT_EQ(CCanvas::DrawView(reinterpret_cast<intptr_t>(&canvas), shown, rect, &target, 255), 0);
    CImNav nav(&target);
    std::vector<PixelARGB> out;
    for (int y = 0; y < kWindowHeight; ++y)
      out.insert(out.end(), nav.GetRow(y), nav.GetRow(y) + kWindowWidth);
    return out;
  }
  static PixelARGB At(const std::vector<PixelARGB>& image, int x, int y) {
    return image[y * kWindowWidth + x];
  }
  static PixelARGB Pattern(int x, int y) {
    return 0xFF000000u | (static_cast<uint32_t>(x * 4) << 16) |
           (static_cast<uint32_t>(y * 6) << 8) | static_cast<uint32_t>((x + y) & 1 ? 0xF0 : 0x10);
  }

  CWidget parent;
  CWidget* shown = nullptr;
};

TEST_F(CanvasDrawView, AtZoomOneTheViewShowsTheCompositeExactlyMirroredOrNot) {
  Fill(Pattern);
  const tCRect view = canvas.GetViewRect();
  ASSERT_EQ(view, tCRect(70, 60, 130, 100));
  for (const int flip : {0, 1}) {
    canvas.SetFlips(flip, flip);
    const std::vector<PixelARGB> image = Draw();
    int differing = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) {
        const PixelARGB expected = flip ? Pattern(59 - x, 39 - y) : Pattern(x, y);
        differing += At(image, view.left + x, view.top + y) != expected;
      }
    EXPECT_EQ(differing, 0) << flip;
    // Away from the canvas and its shadow the window's colour shows.
    EXPECT_EQ(At(image, 5, 5), kBackground);
    // The shadow darkens the background beside the canvas's lower edge.
    EXPECT_NE(At(image, 100, view.bottom + 2), kBackground);
  }
}

TEST_F(CanvasDrawView, FromZoomPoint5001DownEveryPixelAveragesABoxOfCells) {
  // Columns alternate between two colours: a box two cells wide averages them.
  Fill([](int x, int) { return x & 1 ? 0xFF2040C0u : 0xFF6080E0u; });
  for (const float zoom : {0.5f, 0.5001f}) {
    ASSERT_EQ(canvas.SetZoom(zoom, 0), 0);
    const tCRect view = canvas.GetViewRect();
    const std::vector<PixelARGB> image = Draw();
    EXPECT_EQ(At(image, view.left + 5, view.top + 5), 0xFF4060D0u) << zoom;
    EXPECT_EQ(At(image, view.left + 20, view.top + 12), 0xFF4060D0u) << zoom;
  }
  // Just above, the sampling is bilinear and shows the columns apart.
  ASSERT_EQ(canvas.SetZoom(0.6f, 0), 0);
  const tCRect view = canvas.GetViewRect();
  const std::vector<PixelARGB> image = Draw();
  int averaged = 0;
  for (int x = 1; x < 30; ++x) averaged += At(image, view.left + x, view.top + 5) == 0xFF4060D0u;
  EXPECT_LT(averaged, 29);
}

TEST_F(CanvasDrawView, ATurnedViewSoftensTheCanvasEdgeOverOnePixel) {
  Fill([](int, int) { return 0xFFFF0000u; });
  ASSERT_EQ(canvas.SetZoom(2.0f, 0), 0);
  ASSERT_EQ(canvas.SetRotation(0.25f, 0), 0);
  const std::vector<PixelARGB> image = Draw();
  const tCRect view = canvas.GetViewRect();
  const int cx = (view.left + view.right) / 2;
  const int cy = (view.top + view.bottom) / 2;
  // A quarter turn stands the 120 x 80 view upright: 80 wide, 120 high.
  EXPECT_EQ(At(image, cx, cy), 0xFFFF0000u);
  EXPECT_EQ(At(image, cx + 38, cy), 0xFFFF0000u);
  // The last window column that reaches the edge is a mix of canvas and
  // what lies around it; two pixels farther out the canvas is gone.
  const PixelARGB edge = At(image, cx + 40, cy);
  EXPECT_NE(edge, 0xFFFF0000u);
  EXPECT_GT((edge >> 16) & 0xFF, (At(image, cx + 42, cy) >> 16) & 0xFF);
  EXPECT_EQ((At(image, cx + 60, cy) >> 16) & 0xFF, (kBackground >> 16) & 0xFF);
}

TEST_F(CanvasDrawView, WhileTheViewIsDraggedTheTurnedViewInterpolatesLinearly) {
  // Black and white halves: between them the weights show.
  Fill([](int x, int) { return x < 30 ? 0xFF000000u : 0xFFFFFFFFu; });
  ASSERT_EQ(canvas.SetZoom(8.0f, 0), 0);
  ASSERT_EQ(canvas.SetRotation(0.5f, 0), 0);
  canvas.SetViewOrigin(-140, -80, 0);
  const std::vector<PixelARGB> smooth = Draw();
  canvas.SetViewDragActive(1);
  const std::vector<PixelARGB> linear = Draw();
  int differing = 0;
  for (size_t i = 0; i < smooth.size(); ++i) differing += smooth[i] != linear[i];
  EXPECT_GT(differing, 0);
  // Linear weights move evenly across the eight pixels of a cell step.
  const tCPointF shownAt = canvas.CanvasToWindow({30.0f, 20.0f});
  const int x = static_cast<int>(shownAt.x);
  const int y = static_cast<int>(shownAt.y);
  const int a = static_cast<int>(At(linear, x - 2, y) & 0xFF);
  const int b = static_cast<int>(At(linear, x + 2, y) & 0xFF);
  EXPECT_NEAR(std::abs(a - b), 128, 16);
}

TEST_F(CanvasDrawView, BandsOnEightProcessorsDrawWhatOneCallDraws) {
  Fill(Pattern);
  ASSERT_EQ(canvas.SetZoom(1.7f, 0), 0);
  ASSERT_EQ(canvas.SetRotation(0.1f, 0), 0);
  // 79 rows are drawn in one call; from 80 rows on, in bands.
  for (const tCRect rect : {tCRect(10, 20, 190, 99), tCRect(10, 20, 190, 100),
                            tCRect(0, 0, kWindowWidth, kWindowHeight)}) {
    std::vector<PixelARGB> single;
    {
      ThreadingScope threads(1, 1);
      single = Draw(rect);
    }
    ThreadingScope threads(8, 1);
    EXPECT_EQ(Draw(rect), single) << rect.bottom - rect.top;
  }
}

TEST_F(CanvasDrawView, MovingTheViewFarAwayKeepsTheCanvasInTheWindow) {
  // A canvas smaller than half the window stays wholly inside it.
  canvas.MoveViewTo(1000, 60);
  EXPECT_EQ(canvas.GetViewRect(), tCRect(140, 60, 200, 100));
  canvas.MoveViewTo(-1000, -1000);
  EXPECT_EQ(canvas.GetViewRect(), tCRect(0, 0, 60, 40));
  // A larger one keeps half the window covered.
  ASSERT_EQ(canvas.SetZoom(5.0f, 0), 0);
  canvas.MoveViewTo(1000, 0);
  EXPECT_EQ(canvas.GetViewRect().left, kWindowWidth / 2);
}

TEST_F(CanvasDrawView, WithoutACompositeTheAreaShowsTheBackground) {
  CCanvas bare;
  CImage target(8, 8, 0);
  CImNav(&target).Fill(0x12345678u);
  EXPECT_EQ(
      CCanvas::DrawView(reinterpret_cast<intptr_t>(&bare), nullptr, {0, 0, 8, 8}, &target, 255), 0);
  EXPECT_EQ(CImNav(&target).GetRow(3)[3], kBackground);
}

}  // namespace
