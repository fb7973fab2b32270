/*
 * Checks the pixels a pane makes from its content and the rectangles it asks its parent to
 * repaint. Content is painted into the container's image, and the pane's own image is sampled from
 * that or, when scaled down, from the smaller levels of its pyramid. The pixel tests therefore
 * present first, so that there is content to sample, then change the scale and compare. The
 * invalidation tests call Forget on the root before the step they measure.
 */
#include <gtest/gtest.h>

#include "framework/widgets/XFormSampling.h"
#include "tests/framework/widgets/XFormTesting.h"

namespace {

class TransformRendering : public ::testing::Test {
 protected:
  CRecordingRoot root{800, 600};
  DrawLog log;
};

// Opaque content of a colour per row, crossed by a vertical bar.
void AddPattern(CXFormWidget* pane, DrawLog& log, int width, int height) {
  // The row number doubled stays within the blue byte for heights up to 128, so rows differ from
  // one another and a picture shifted by a row is noticed. The bar does the same for columns.
  for (int y = 0; y < height; ++y)
    AddPainted(pane, log, {0, y, width, y + 1}, 0xFF000000u | static_cast<uint32_t>(y * 2));
  AddPainted(pane, log, {width / 3, 0, width / 3 + 1, height}, 0xFF00FF00u);
}

TEST_F(TransformRendering, AtScaleOneUnturnedThePictureIsTheContentPixelForPixel) {
  // Odd and even sizes are paired with whole and half centres because the content's edges fall on
  // pixel borders in some of these pairs and between them in others.
  for (const tCPoint size : {tCPoint{40, 30}, tCPoint{41, 31}}) {
    for (const tCPointF centre : {tCPointF{200, 200}, tCPointF{200.5f, 200.5f}}) {
      root.DeleteChildren();
      CXFormWidget* pane = AddPane(&root, size.x, size.y, centre);
      AddPattern(pane, log, size.x, size.y);
      pane->Present();
      CImage* content = pane->GetContainer().GetImage();
      CImage* shown = pane->GetImage();
      // Where the content's first pixel landed.
      int ox = -1, oy = -1;
      // The content is opaque, so the first pixel with alpha in reading order is its top left. The
      // break leaves only the inner loop; the test on ox ends the outer one.
      for (int y = 0; y < shown->GetHeight() && ox < 0; ++y)
        for (int x = 0; x < shown->GetWidth(); ++x)
          if (PixelAt(shown, x, y) >> 24) {
            ox = x;
            oy = y;
            break;
          }
      ASSERT_GE(ox, 0);
      for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
          ASSERT_EQ(PixelAt(shown, ox + x, oy + y), PixelAt(content, x, y))
              << size.x << " " << centre.x << " at " << x << "," << y;
    }
  }
}

TEST_F(TransformRendering, ShrinkingBlendsTwoPyramidLevelsByTheFractionOfTheOctave) {
  // Shrinking to three quarters steps 4/3 content pixels per screen pixel. The base 2 logarithm of
  // 4/3 is about 0.415, which is about 106 in 256ths.
  EXPECT_EQ(PyramidBlendWeight({4.0f / 3.0f, 4.0f / 3.0f}), 106);
  EXPECT_EQ(PyramidBlendWeight({1.0f, 1.0f}), 0);
  // The largest weight, 255, is stretched to 256 so that it means the next level alone, with
  // nothing left of the first.
  EXPECT_EQ(PyramidBlendFactor(255), 256u);
  EXPECT_EQ(PyramidBlendFactor(0), 0u);
  // Half-way there, transparent sides fade only the alpha.
  EXPECT_EQ(BlendTowardLevel(0xFF204060u, 0xFF204060u, 128), 0xFF204060u);
  // Half of 255 rounds down to 127, or 0x7F. The colour comes from the opaque side alone; mixing
  // in the transparent side's zeros would darken the edges.
  EXPECT_EQ(BlendTowardLevel(0x00000000u, 0xFF204060u, 128), 0x7F204060u);
  EXPECT_EQ(BlendTowardLevel(0xFF204060u, 0x00000000u, 128), 0x7F204060u);
  EXPECT_EQ(BlendTowardLevel(0x00000000u, 0x00000000u, 128), 0u);
  EXPECT_EQ(BlendTowardLevel(0xFF000000u, 0xFF0000FFu, 128), 0xFF00007Fu);
}

TEST_F(TransformRendering, AtThreeQuartersAnEvenColourStaysEven) {
  CXFormWidget* pane = AddPane(&root, 64, 64, {200, 200});
  AddPainted(pane, log, {0, 0, 64, 64}, 0xFF336699u);
  pane->Present();
  // This scale mixes two levels that hold the same colour, so a difference in the result could
  // only come from rounding in the blend.
  ASSERT_EQ(pane->SetScale(0.75f, 0, 1, 0), 0);
  CImage* shown = pane->GetImage();
  EXPECT_EQ(PixelAt(shown, shown->GetWidth() / 2, shown->GetHeight() / 2), 0xFF336699u);
}

TEST_F(TransformRendering, AtAQuarterThePictureSamplesTheSecondPyramidLevel) {
  CXFormWidget* pane = AddPane(&root, 128, 128, {200, 200});
  AddPattern(pane, log, 128, 128);
  pane->Present();
  ASSERT_EQ(pane->SetScale(0.25f, 0, 1, 0), 0);
  ASSERT_FLOAT_EQ(pane->GetScale(), 0.25f);
  CImageBase* level = pane->GetPyramid().GetLevel(1);
  ASSERT_NE(level, nullptr);
  // Level 0 is already half the content's size, so 128 becomes 64 there and 32 at level 1.
  ASSERT_EQ(level->GetWidth(), 32);
  // The pane's centre shows the level's centre pixel exactly: the steps are
  // one level pixel per screen pixel, with no weight toward level 2.
  const tCPoint centre = tCPoint{200, 200} - pane->GetTopLeft();
  EXPECT_EQ(PixelAt(pane->GetImage(), centre.x, centre.y), PixelAt(level, 16, 16));
  for (const tCPoint d : {tCPoint{3, 2}, tCPoint{-4, 5}, tCPoint{6, -6}})
    EXPECT_EQ(PixelAt(pane->GetImage(), centre.x + d.x, centre.y + d.y),
              PixelAt(level, 16 + d.x, 16 + d.y));
}

TEST_F(TransformRendering, AtDoubleSizeSamplesBeyondTheEdgeFadeOut) {
  CXFormWidget* pane = AddPane(&root, 20, 20, {200, 200});
  AddPainted(pane, log, {0, 0, 20, 20}, 0xFFFFFFFFu);
  pane->Present();
  ASSERT_EQ(pane->SetScale(2.0f, 0, 1, 0), 0);
  CImage* shown = pane->GetImage();
  const int mid = shown->GetHeight() / 2;
  EXPECT_EQ(PixelAt(shown, shown->GetWidth() / 2, mid), 0xFFFFFFFFu);
  // Samples at the border mix white with the transparency outside, so the middle row must hold at
  // least one pixel that is neither clear nor opaque.
  int partial = 0;
  for (int x = 0; x < shown->GetWidth(); ++x) {
    const uint32_t alpha = PixelAt(shown, x, mid) >> 24;
    if (alpha > 0 && alpha < 255) ++partial;
  }
  EXPECT_GE(partial, 1);
}

TEST_F(TransformRendering, AQuadIsInvalidatedInBandsOfAHundredRows) {
  CXFormWidget* pane = AddPane(&root, 10, 10, {100, 100});
  root.Forget();
  // A diamond from y 0 to 250.
  const SQuadF quad{{{100, 0}, {200, 125}, {100, 250}, {0, 125}}};
  pane->InvalidateQuad(quad);
  // The 250 rows split at 100 and 200. Bands reach one pixel further left and two further right
  // than the shape: the middle one spans 0 to 200 and becomes -1 to 202. In the first, the diamond
  // is widest at row 100, from 20 to 180, which becomes 19 to 182.
  ASSERT_EQ(root.invalidated.size(), 3u);
  EXPECT_EQ(root.invalidated[0].top, 0);
  EXPECT_EQ(root.invalidated[0].bottom, 100);
  EXPECT_EQ(root.invalidated[1], tCRect(-1, 100, 202, 200));
  EXPECT_EQ(root.invalidated[2].top, 200);
  EXPECT_EQ(root.invalidated[2].bottom, 251);
  // The first band is only as wide as the diamond within it.
  EXPECT_EQ(root.invalidated[0], tCRect(19, 0, 182, 100));
}

TEST_F(TransformRendering, AChangeInOneChildRedrawsOnlyItsRectangle) {
  CXFormWidget* pane = AddPane(&root, 100, 100, {400, 300});
  CWidget* left = AddPainted(pane, log, {0, 0, 50, 100}, 0xFF0000FFu);
  CWidget* right = AddPainted(pane, log, {50, 0, 100, 100}, 0xFFFF0000u);
  pane->SetRotation(0.125f, 0, 1, 0);
  pane->Present();
  // The first present drew both halves, so the log is emptied to leave only the redraw.
  log.calls.clear();
  root.Forget();

  // The panel takes its paint colour from user value 0, as the pixel at (75, 50) confirms further
  // down.
  right->SetUserValue(0, static_cast<int32_t>(0xFF00FF00u));
  right->Invalidate(0);
  EXPECT_EQ(pane->GetContentDirtyRegion().GetBounds(), tCRect(50, 0, 100, 100));
  pane->Present();
  EXPECT_TRUE(log.Of(left).empty());
  ASSERT_EQ(log.Of(right).size(), 1u);
  EXPECT_EQ(PixelAt(pane->GetContainer().GetImage(), 75, 50), 0xFF00FF00u);
  // Only the turned bounds of that half reach the parent.
  const tCRectF bounds = pane->ContentRectBounds({50, 0, 100, 100});
  ASSERT_FALSE(root.invalidated.empty());
  // The bounds are relative to the pane, so its top left is added; the 2 and 3 pixels allow for
  // rounding and for the padding of the bands.
  for (const tCRect& rect : root.invalidated) {
    EXPECT_GE(rect.left, pane->GetTopLeft().x + static_cast<int>(bounds.left) - 2);
    EXPECT_LE(rect.right, pane->GetTopLeft().x + static_cast<int>(bounds.right) + 3);
  }
}

}  // namespace
