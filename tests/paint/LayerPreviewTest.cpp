/*
 * Checks how a layer's paint cells become the pixels of its preview image, and how the layer
 * gathers the rectangle it marks as dirty. The rendering tests size the layer and its preview
 * through Prepare, put paint straight into the cell map, mostly with Fill, render with
 * RefreshPreview or RenderPreview and compare pixels read from the preview image. Expected colours
 * are exact, so a change of rounding or of the checker colours breaks them. The mixer test also
 * switches the global g_paintColourMixer, which has to be put back for the tests that run after
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/blend/PaintColourMixer.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

constexpr PixelARGB kDark = 0xFFE0E0E0u;
constexpr PixelARGB kLight = 0xFFF0F0F0u;
constexpr PixelARGB kRed = 0xFFFF0000u;

// A layer of the given size with a preview of the given size.
void Prepare(CLayer& layer, int width, int height, int previewWidth, int previewHeight) {
  // ASSERT leaves only this helper when it fails, so the calling test goes on with a layer that is
  // not set up.
  ASSERT_EQ(layer.Resize(width, height), 0);
  ASSERT_EQ(layer.ResizePreview(previewWidth, previewHeight), 0);
}

void Fill(CLayer& layer, const tCRect& rect, PixelARGB colour) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x)
      PutCell(*layer.GetPaintCellMap(), x, y, {colour, 0, 0, 0});
  }
}

PixelARGB PreviewAt(CLayer& layer, int x, int y) {
  return CImNav(layer.GetPreviewImage()).GetRow(y)[x];
}

int RefreshShowingAll(CLayer& layer) {
  // The shown size is given in layer cells; passing the layer's own size fits the whole layer into
  // the preview.
  return layer.RefreshPreview(static_cast<float>(layer.GetWidth()),
                              static_cast<float>(layer.GetHeight()));
}

// The preview as rows of 'D' (dark checker), 'L' (light checker) and '?'.
std::vector<std::string> CheckerRows(CLayer& layer) {
  CImNav nav(layer.GetPreviewImage());
  std::vector<std::string> rows;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    std::string row;
    for (int x = 0; x < nav.GetWidth(); ++x) {
      const PixelARGB p = nav.GetRow(y)[x];
      row += p == kDark ? 'D' : p == kLight ? 'L' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(LayerPreviewTest, TransparentLayerShowsTheCheckerboardAnchoredAtTheCentre) {
  // One layer is shrunk to 10 x 6 and the other enlarged to it, yet both give the same squares:
  // the pattern follows the preview's size, not the layer's.
  for (tCPoint layerSize : {tCPoint(40, 24), tCPoint(5, 3)}) {
    CLayer layer;
    Prepare(layer, layerSize.x, layerSize.y, 10, 6);
    layer.SetFresh(1);
    EXPECT_EQ(RefreshShowingAll(layer), 0);
    EXPECT_EQ(layer.IsFresh(), 0);
    // Columns 5 + x and rows 3 + y counted in squares of four.
    const std::vector<std::string> expected = {"LLLDDDDLLL", "DDDLLLLDDD", "DDDLLLLDDD",
                                               "DDDLLLLDDD", "DDDLLLLDDD", "LLLDDDDLLL"};
    // An even sum of the two square numbers is dark. Pixel (0, 0) has column 5 in square 1 and row
    // 3 in square 0, sum 1, light; pixel (3, 0) has column 8 in square 2, sum 2, dark.
    EXPECT_EQ(CheckerRows(layer), expected) << layerSize.x;
  }
}

TEST(LayerPreviewTest, ShownSizeBelowTwoDrawsNothing) {
  CLayer layer;
  Prepare(layer, 8, 8, 4, 4);
  layer.SetFresh(1);
  EXPECT_EQ(layer.RefreshPreview(1.5f, 8.0f), 0);
  EXPECT_EQ(layer.RefreshPreview(8.0f, 1.0f), 0);
  // The fresh flag drops only when something is drawn, so it tells a skipped refresh from a done
  // one, as both return 0.
  EXPECT_EQ(layer.IsFresh(), 1);
  EXPECT_EQ(PreviewAt(layer, 0, 0), 0u);
  // A rectangle of no width (left and right both 2) counts as nothing to draw too.
  EXPECT_EQ(layer.RenderPreview({2, 2, 2, 4}, 8.0f, 8.0f, nullptr, nullptr), 0);
  EXPECT_EQ(layer.IsFresh(), 1);
}

TEST(LayerPreviewTest, BoxOfHalfOpaqueRedIsHalfTransparentRedOverTheChecker) {
  CLayer layer;
  Prepare(layer, 2, 2, 1, 1);
  Fill(layer, {0, 0, 2, 1}, kRed);
  EXPECT_EQ(RefreshShowingAll(layer), 0);
  // Alpha 127 of pure red over the dark checker.
  EXPECT_EQ(PreviewAt(layer, 0, 0), 0xFFEF7171u);
}

TEST(LayerPreviewTest, LargeBoxesOfOpaquePaintKeepTheirColour) {
  CLayer layer;
  Prepare(layer, 300, 300, 1, 1);
  // One pixel gathers 90,000 cells. Colour times alpha summed over them is 5,852,250,000, more
  // than 32 bits hold, so a narrower sum would show here as a wrong colour.
  Fill(layer, {0, 0, 300, 300}, 0xFFFFFFFFu);
  EXPECT_EQ(RefreshShowingAll(layer), 0);
  EXPECT_EQ(PreviewAt(layer, 0, 0), 0xFFFFFFFFu);
}

TEST(LayerPreviewTest, SmallLayersAreInterpolated) {
  CLayer layer;
  Prepare(layer, 4, 4, 8, 8);
  Fill(layer, {0, 0, 4, 4}, kRed);
  EXPECT_EQ(RefreshShowingAll(layer), 0);
  EXPECT_EQ(PreviewAt(layer, 2, 2), kRed);
  // Half-way to the empty cells past the right edge, over a light square.
  EXPECT_EQ(PreviewAt(layer, 7, 0), 0xFFF87777u);
}

TEST(LayerPreviewTest, RenderingARectangleLeavesTheRestAlone) {
  CLayer layer;
  Prepare(layer, 8, 8, 8, 8);
  Fill(layer, {0, 0, 8, 8}, kRed);
  EXPECT_EQ(layer.RenderPreview({2, 1, 4, 3}, 8.0f, 8.0f, nullptr, nullptr), 0);
  EXPECT_EQ(PreviewAt(layer, 2, 1), kRed);
  EXPECT_EQ(PreviewAt(layer, 3, 2), kRed);
  // Right and bottom are exclusive: column 4 stays at the untouched value 0, which no drawn pixel
  // has, as the checker makes them opaque.
  EXPECT_EQ(PreviewAt(layer, 4, 2), 0u);
  EXPECT_EQ(PreviewAt(layer, 1, 1), 0u);
}

TEST(LayerPreviewTest, MaskMovesTheCellsTowardTheSecondLayer) {
  CLayer layer;
  Prepare(layer, 4, 4, 2, 2);
  Fill(layer, {0, 0, 4, 4}, kRed);
  CLayer second;
  Prepare(second, 4, 4, 2, 2);
  Fill(second, {0, 0, 4, 4}, 0xFF0000FFu);
  CImage16 mask(4, 4);
  {
    CImNav16 nav(&mask);
    for (int y = 0; y < 2; ++y) {
      // 0xFF00 takes the second layer's cell whole and 0 keeps the first layer's. Only cells 0 and
      // 1 each way are set, which are exactly the box under preview pixel (0, 0).
      for (int x = 0; x < 2; ++x) nav.GetRow(y)[x] = 0xFF00;
    }
  }
  EXPECT_EQ(layer.RenderPreview({0, 0, 2, 2}, 4.0f, 4.0f, &mask, &second), 0);
  EXPECT_EQ(PreviewAt(layer, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(PreviewAt(layer, 1, 0), kRed);

  // A mask of another size is ignored.
  CImage16 smaller(2, 2);
  EXPECT_EQ(layer.RenderPreview({0, 0, 2, 2}, 4.0f, 4.0f, &smaller, &second), 0);
  EXPECT_EQ(PreviewAt(layer, 0, 0), kRed);
}

TEST(LayerPreviewTest, ResizingThePreviewMakesTheWholeLayerDirty) {
  CLayer layer;
  layer.Resize(50, 40);
  EXPECT_EQ(layer.ResizePreview(10, 8), 0);
  EXPECT_EQ(layer.GetDirtyRect(), tCRect(0, 0, 50, 40));
  layer.AddDirtyRect({60, 70, 80, 90});
  // The new rectangle lies outside the 50 x 40 layer, and the union is not clipped to it.
  EXPECT_EQ(layer.GetDirtyRect(), tCRect(0, 0, 80, 90));
}

TEST(LayerPreviewTest, DirtyRectangleStartsAsTheFirstOneGivenAndThenGrows) {
  CLayer layer;
  layer.Resize(50, 40);
  layer.AddDirtyRect({60, 70, 80, 90});
  // Resize alone leaves nothing dirty, and the first rectangle is not joined with an empty one at
  // the origin, which would stretch it to (0, 0, 80, 90).
  EXPECT_EQ(layer.GetDirtyRect(), tCRect(60, 70, 80, 90));
  layer.AddDirtyRect({-5, 75, 70, 95});
  EXPECT_EQ(layer.GetDirtyRect(), tCRect(-5, 70, 80, 95));
}

// Yellow of alpha 128 deposited on opaque blue paint shows green in the
// preview with real blending, grey without.
TEST(LayerPreviewTest, DepositedPaintShowsTheMixersColour) {
  struct Case {
    int realBlending;
    PixelARGB shown;
  };
  for (const Case& c : {Case{1, 0xFF01EF1Fu}, Case{0, 0xFF80807Fu}}) {
    CLayer layer;
    Prepare(layer, 4, 4, 2, 2);
    Fill(layer, {0, 0, 4, 4}, 0xFF0000FFu);
    g_paintColourMixer.SetRealBlending(c.realBlending);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        // CellAt is dereferenced unchecked, which holds because Fill has put a cell at each of
        // these places.
        g_paintColourMixer.Deposit(*CellAt(*layer.GetPaintCellMap(), x, y), 0x80FFFF00u, 150, 0);
      }
    }
    // The mixer is global, so the setting is undone before the checks.
    g_paintColourMixer.SetRealBlending(0);
    EXPECT_EQ(RefreshShowingAll(layer), 0);
    EXPECT_EQ(PreviewAt(layer, 1, 1), c.shown) << c.realBlending;
  }
}

}  // namespace
