// The flat render of a rectangle with the layer under a live transform
// drawn through it.
#include <gtest/gtest.h>

#include "framework/imaging/ImNav.h"
#include "tests/canvas/RendererTesting.h"

namespace {

constexpr PixelARGB kRed = 0xFFFF0000u;
constexpr PixelARGB kWhite = 0xFFFFFFFFu;

class RendererBlendBand : public RendererFixture {
 protected:
  void SetUp() override {
    MakeCanvas(16, 16);
    image = std::make_unique<CImage>(16, 16, 0);
  }
  // The whole canvas into the image, layer 0 under the live transform
  // unless another index is given.
  void RenderLive(int layerIndex = 0) {
    tCRect whole(0, 0, 16, 16);
    ASSERT_EQ(renderer.RenderToImage(image.get(), &canvas, whole, layerIndex, 0), 0);
  }
  PixelARGB At(int x, int y) {
    CImNav nav(image.get());
    return nav.GetRow(y)[x];
  }
  SLayerXFormState& Live() { return renderer.GetLayerXFormState(); }

  std::unique_ptr<CImage> image;
};

TEST_F(RendererBlendBand, WithoutALayerUnderTransformEveryLayerStaysInPlace) {
  Paint(Layer(0), {4, 4, 5, 5}, Cell(kRed));
  Live().offsetX = 3.0f;
  RenderLive(SLayerXFormState::kNoLayer);
  EXPECT_EQ(At(4, 4), kRed);
  EXPECT_EQ(At(7, 4), kWhite);
  EXPECT_EQ(Live().targetLayer, SLayerXFormState::kNoLayer);
}

TEST_F(RendererBlendBand, TheLayerUnderTransformTravelsWholeHalfAndMirrored) {
  Paint(Layer(0), {3, 4, 4, 5}, Cell(kRed));
  // Whole cells: exactly the cell, the paper where it left.
  Live().offsetX = 3.0f;
  Live().offsetY = 2.0f;
  RenderLive();
  EXPECT_EQ(Live().targetLayer, 0);
  EXPECT_EQ(At(6, 6), kRed);
  EXPECT_EQ(At(3, 4), kWhite);

  // Half a cell: the two columns either side share the cell alike.
  Live().Reset();
  Live().offsetX = 0.5f;
  RenderLive();
  for (int x : {3, 4}) EXPECT_NEAR(static_cast<int>(At(x, 4) & 0xFF), 0xAA, 1) << x;
  EXPECT_NE(At(3, 4), kRed);
  EXPECT_NE(At(3, 4), kWhite);
  EXPECT_EQ(At(5, 4), kWhite);

  // Mirrored about the centre of the image.
  Live().Reset();
  Live().flipX = 1;
  RenderLive();
  EXPECT_EQ(At(13, 4), kRed);
  EXPECT_EQ(At(3, 4), kWhite);
}

TEST_F(RendererBlendBand, UnderASelectionOnlyTheSelectedCellsTravel) {
  Paint(Layer(0), {2, 4, 3, 5}, Cell(kRed));
  Paint(Layer(0), {10, 4, 11, 5}, Cell(kRed));
  {
    // The left half selected: a high byte of 0 is full coverage.
    CImNav16 mask(canvas.GetSelectionMask());
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) mask.GetRow(y)[x] = x < 8 ? 0x0000 : 0xFF00;
  }
  canvas.SetSelectionMode(1);
  Live().offsetX = 1.0f;
  RenderLive();
  EXPECT_EQ(At(2, 4), kWhite) << "the selected cell left its place";
  EXPECT_EQ(At(3, 4), kRed);
  EXPECT_EQ(At(10, 4), kRed) << "the unselected cell stays";
  EXPECT_EQ(At(11, 4), kWhite);
}

TEST_F(RendererBlendBand, BandsDrawWhatOneCallDraws) {
  for (int y = 0; y < 16; ++y) Paint(Layer(0), {y % 7, y, y % 7 + 5, y + 1}, Cell(0xC0208040u));
  Live().angle = 0.25f;
  Live().scaleX = 1.5f;
  {
    ThreadingScope one(1, 1);
    RenderLive();
  }
  CImNav single(image.get());
  std::vector<PixelARGB> expected;
  for (int y = 0; y < 16; ++y) expected.insert(expected.end(), single.GetRow(y), single.GetRow(y) + 16);
  ThreadingScope eight(8, 1);
  RenderLive();
  CImNav banded(image.get());
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(banded.GetRow(y)[x], expected[y * 16 + x]) << x << "," << y;
  // A quarter turn moved the paint: the picture is not the plain one.
  tCRect whole(0, 0, 16, 16);
  ASSERT_EQ(renderer.RenderToImage(image.get(), &canvas, whole, SLayerXFormState::kNoLayer, 0), 0);
  CImNav plain(image.get());
  int differing = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) differing += plain.GetRow(y)[x] != expected[y * 16 + x];
  EXPECT_GT(differing, 0);
}

TEST_F(RendererBlendBand, ARectangleIsClippedToTheImageInPlace) {
  tCRect outside(20, 0, 30, 10);
  EXPECT_EQ(renderer.RenderToImage(image.get(), &canvas, outside, 0, 1), 0);
  EXPECT_EQ(outside, tCRect());
  EXPECT_EQ(Live().relative, 1);
  tCRect partly(-4, 10, 4, 20);
  EXPECT_EQ(renderer.RenderToImage(image.get(), &canvas, partly, 0, 0), 0);
  EXPECT_EQ(partly, tCRect(0, 10, 4, 16));
}

TEST_F(RendererBlendBand, AFullLitRedrawShowsTheLayersWhereTheLiveTransformTakesThem) {
  ASSERT_EQ(canvas.GetLayerManager()->AddLayer(1, 0, 0, 1, 0), 0);
  struct SCase {
    const char* what;
    int target;
    float dx;
    float dy;
  };
  for (const SCase& c :
       {SCase{"one layer", 0, 6.0f, 2.0f}, SCase{"every layer", -1, -3.0f, 5.0f}}) {
    // Thick paint, so that its lit relief travels with its colour.
    const CPaintCell thick = Cell(kRed, 3000, 200, 40);
    const CPaintCell other = Cell(0xFF0000FFu, 2000);
    const auto paintAt = [&](int dx0, int dy0, int dx1, int dy1) {
      Paint(Layer(0), {3 + dx0, 4 + dy0, 6 + dx0, 7 + dy0}, thick);
      Paint(Layer(1), {9 + dx1, 8 + dy1, 12 + dx1, 10 + dy1}, other);
    };
    const auto clear = [&] {
      for (int i = 0; i < 2; ++i) Paint(Layer(i), {0, 0, 16, 16}, CPaintCell{});
    };
    const int dx = static_cast<int>(c.dx);
    const int dy = static_cast<int>(c.dy);
    // Where the cells are put by hand, with no transform.
    clear();
    paintAt(dx, dy, c.target == -1 ? dx : 0, c.target == -1 ? dy : 0);
    ASSERT_EQ(RenderWhole(), 0);
    const std::vector<PixelARGB> expected = Pixels();
    // The same through the live transform of the cells where they were.
    clear();
    paintAt(0, 0, 0, 0);
    Live().Reset();
    Live().targetLayer = c.target;
    Live().offsetX = c.dx;
    Live().offsetY = c.dy;
    ASSERT_EQ(RenderWhole(), 0);
    EXPECT_EQ(Pixels(), expected) << c.what;
    Live().Reset();
  }
}

}  // namespace
