/*
 * Checks the rounded-rectangle renderer pixel by pixel, then the widget that owns a picture made
 * by it. The renderer tests describe a look, render it into a fresh image and compare single
 * pixels with the fill, the border or a computed mix. The widget tests cover when a setter renders
 * again, what happens to images handed in from outside, and how the picture is drawn onto a
 * target. Fractional lengths and corner distances are worked out by hand, so a change of rounding
 * shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageList.h"
#include "framework/widgets/PixelMix.h"
#include "framework/widgets/RoRectWidget.h"
#include "framework/widgets/RoundedRectRendering.h"

namespace {

constexpr PixelARGB kFill = 0xFFE0E0F0;
constexpr PixelARGB kBorder = 0xFF203040;

// Renders once in the constructor, then answers at(x, y) with the pixel in column x of row y. A
// failed render is reported but does not stop the test, so the pixel checks after it still run.
struct Rendered {
  CImage image;
  Rendered(int width, int height, const SRoundedRectLook& look) : image(width, height) {
    EXPECT_EQ(RenderRoundedRect(&image, look), 0);
  }
  PixelARGB operator()(int x, int y) { return CImNav(&image).GetRow(y)[x]; }
};

// The default 15 sets all four corner bits; a radius of 0 leaves the corners square whatever the
// bits say.
SRoundedRectLook Look(float radius, float border, float bar, int corners = 15) {
  SRoundedRectLook look;
  look.radius = radius;
  look.borderWidth = border;
  look.topBarHeight = bar;
  look.fillColour = kFill;
  look.borderColour = kBorder;
  look.corners = corners;
  return look;
}

TEST(RoundedRectRenderingTest, AHalfPixelBorderMixesTheSecondColumnAtHalfWeight) {
  Rendered at(12, 10, Look(0, 1.5f, 0));
  // A border of 1.5 is one whole column plus half a column, and the half becomes a mixing weight
  // of 128. Rows 2 to 7 are used because the top and bottom bands take two rows each.
  const PixelARGB half = MixPremultiplied(kFill, kBorder, 128);
  for (int y = 2; y < 8; ++y) {
    EXPECT_EQ(at(0, y), kBorder) << y;
    EXPECT_EQ(at(11, y), kBorder) << y;
    EXPECT_EQ(at(1, y), half) << y;
    EXPECT_EQ(at(10, y), half) << y;
    EXPECT_EQ(at(5, y), kFill) << y;
  }
  // The top and bottom bands: one whole row and a half-mixed one.
  EXPECT_EQ(at(5, 0), kBorder);
  EXPECT_EQ(at(5, 1), half);
  EXPECT_EQ(at(5, 8), half);
  EXPECT_EQ(at(5, 9), kBorder);
}

TEST(RoundedRectRenderingTest, ATopBarThickerThanTheBorderEndsInAMixedRow) {
  Rendered at(30, 100, Look(0, 1, 10.5f));
  // The bar of 10.5 replaces the one-pixel border at the top only: rows 0 to 9 are whole, row 10
  // is mixed at half, and the bottom keeps its single row.
  for (int y = 0; y < 10; ++y) EXPECT_EQ(at(15, y), kBorder) << y;
  EXPECT_EQ(at(15, 10), MixPremultiplied(kFill, kBorder, 128));
  EXPECT_EQ(at(15, 11), kFill);
  EXPECT_EQ(at(0, 50), kBorder);
  EXPECT_EQ(at(1, 50), kFill);
  EXPECT_EQ(at(15, 99), kBorder);
}

TEST(RoundedRectRenderingTest, ANarrowWidgetKeepsItsSideBandsInside) {
  // Four columns: at most two border columns a side, and no edge mix.
  Rendered at(4, 10, Look(0, 3, 0));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(at(x, 5), kBorder) << x;
  // One column: no band can be drawn beside it, nothing is written outside.
  Rendered thin(1, 6, Look(0, 2, 0));
  EXPECT_EQ(thin(0, 0), kBorder);
}

TEST(RoundedRectRenderingTest, CornersFadeOutsideTheCircle) {
  // The top left circle has its centre at (20, 20). Pixel (0, 0) is 28.3 away, beyond r + 1, and
  // so fully transparent; (6, 6) is 19.8 away and so still solid.
  Rendered at(50, 50, Look(20, 0, 0));
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(20, 0), kFill);
  EXPECT_EQ(at(6, 6), kFill);
  EXPECT_EQ(at(49, 49), 0u);
  EXPECT_EQ(at(49, 0), 0u);
  // d = sqrt(20^2 + 6^2) = 20.88: between r and r + 1, the alpha partial and
  // the colour kept.
  const PixelARGB edge = at(0, 14);
  EXPECT_GT(edge >> 24, 0u);
  EXPECT_LT(edge >> 24, 255u);
  EXPECT_EQ(edge & 0x00FFFFFFu, kFill & 0x00FFFFFFu);
  // 21 - 20.88 leaves about 0.119, and times 255 that rounds to 30, which the opaque fill takes as
  // its alpha.
  EXPECT_EQ(edge >> 24,
            ScaleColourAlpha(kFill, RoundHalfEvenToInt((21 - std::sqrt(436.0f)) * 255)));
}

TEST(RoundedRectRenderingTest, OnlyTheChosenCornersAreRound) {
  Rendered at(40, 40, Look(10, 0, 0, SRoundedRectLook::kTopLeft | SRoundedRectLook::kBottomRight));
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(39, 39), 0u);
  EXPECT_EQ(at(39, 0), kFill);
  EXPECT_EQ(at(0, 39), kFill);
}

TEST(RoundedRectRenderingTest, TheBorderFollowsTheRoundCorner) {
  Rendered at(60, 60, Look(20, 3, 0));
  // On the diagonal the ring lies between d = 17 and d = 20.
  EXPECT_EQ(at(20, 20), kFill);
  // 14 columns and 14 rows from the centre (20, 20) make d = 19.8, inside the ring. The next check
  // lies at d = 19, where the arc meets the straight top band.
  EXPECT_EQ(at(6, 6), kBorder);
  EXPECT_EQ(at(20, 1), kBorder);
}

TEST(RoundedRectRenderingTest, LengthsThatAreNotNumbersOrHugeStayInside) {
  // NaN fails every ordered comparison, and converting it, an infinity or 1e30 to int is undefined
  // in C++, so the lengths must be limited while they are still floats.
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(), 1e30f, -1e30f};
  for (float value : odd) {
    CImage image(8, 8);
    EXPECT_EQ(RenderRoundedRect(&image, Look(value, value, value)), 0) << value;
    EXPECT_EQ(RenderRoundedRect(&image, Look(4, value, 2)), 0) << value;
    EXPECT_EQ(RenderRoundedRect(&image, Look(value, 1, value)), 0) << value;
  }
}

TEST(RoRectWidgetTest, SharpCornersStayPlainAndRoundOnesAreCompressed) {
  CRoRectWidget widget;
  EXPECT_EQ(widget.GetTypeCode(), 0x72727767);
  EXPECT_EQ(widget.GetRadius(), 20.0f);
  EXPECT_EQ(widget.GetCorners(), 15);
  ASSERT_EQ(widget.SetSize(64, 48, 0), 0);
  ASSERT_NE(widget.GetImage(), nullptr);
  EXPECT_EQ(widget.GetImage()->IsCompressed(), 1);
  // The middle argument asks for a new rendering. With radius 0 the picture is replaced by an
  // uncompressed one, filled with the default opaque white.
  ASSERT_EQ(widget.SetRadius(0, 1, 0), 0);
  ASSERT_NE(widget.GetImage(), nullptr);
  EXPECT_EQ(widget.GetImage()->IsCompressed(), 0);
  EXPECT_EQ(CImNav(widget.GetImage()).GetRow(0)[0], 0xFFFFFFFFu);
  // The image is the renderer's: another is refused.
  CImage* mine = widget.GetImage();
  // The answer is 0 although nothing changes, so a caller cannot tell a refusal from the return
  // value.
  EXPECT_EQ(widget.SetImage(nullptr, 0, 0), 0);
  EXPECT_EQ(widget.GetImage(), mine);
}

TEST(RoRectWidgetTest, HandedImagesAndListsAreNeitherShownNorLeaked) {
  CRoRectWidget widget;
  ASSERT_EQ(widget.SetSize(20, 10, 0), 0);
  CImage* mine = widget.GetImage();
  // Taken over by the answer 0, so freed (the leak check sees the rest).
  EXPECT_EQ(widget.SetImage(new CImage(5, 5), 1, 0), 0);
  // The list and its two images are on the heap and the test never deletes them, so the widget has
  // to free them on accepting the list. Selecting by index or stepping on afterwards answers 0 and
  // leaves the picture alone.
  auto* list = new tCImageList();
  ASSERT_EQ(list->AddImage(new CImage(3, 3)), 0);
  ASSERT_EQ(list->AddImage(new CImage(4, 4)), 0);
  EXPECT_EQ(widget.SetImageList(list), 0);
  EXPECT_EQ(widget.SelectImage(1, 1, 0), 0);
  EXPECT_EQ(widget.NextImage(1, 0), 0);
  EXPECT_EQ(widget.GetImage(), mine);
  EXPECT_EQ(widget.GetImageList(), nullptr);
  EXPECT_EQ(widget.GetWidth(), 20);
  // A pooled image stays its pool's; the widget's own stays shown.
  CImage pooled(2, 2);
  pooled.SetPooled(1);
  EXPECT_EQ(widget.SetImage(&pooled, 0, 0), 0);
  // Handing back the widget's own picture must not free it either, or the widget would go on
  // showing a deleted image.
  EXPECT_EQ(widget.SetImage(mine, 0, 0), 0);
  EXPECT_EQ(widget.GetImage(), mine);
}

TEST(RoRectWidgetTest, SettersRenderAgainOnlyWhenAskedAndTheWidgetDrawsItsPicture) {
  CRoRectWidget widget;
  ASSERT_EQ(widget.SetSize(40, 30, 0), 0);
  // These setters pass 0 for rendering and only store their values; the SetCorners call that
  // follows passes 1 and renders all of them at once.
  ASSERT_EQ(widget.SetBorderColour(kBorder, 0, 0), 0);
  ASSERT_EQ(widget.SetBorderWidth(2, 0, 0), 0);
  ASSERT_EQ(widget.SetFillColour(kFill, 0, 0), 0);
  ASSERT_EQ(widget.SetCorners(0, 1, 0), 0);
  uint32_t colour = 0;
  EXPECT_EQ(*widget.GetBorderColour(&colour), kBorder);
  CImage target(40, 30);
  // Opaque black differs from both the fill and the border, so an untouched pixel can be told from
  // a drawn one.
  CImNav(&target).Fill(0xFF000000);
  ASSERT_EQ(widget.DrawContent({0, 0, 40, 30}, &target, 255), 0);
  CImNav nav(&target);
  EXPECT_EQ(nav.GetRow(0)[0], kBorder);
  EXPECT_EQ(nav.GetRow(15)[20], kFill);
  nav.Release();
  ASSERT_EQ(widget.AddCorners(SRoundedRectLook::kTopLeft, 1, 0), 0);
  // The top right corner was not round, so removing it changes nothing and only the top left bit
  // remains.
  ASSERT_EQ(widget.RemoveCorners(SRoundedRectLook::kTopRight, 1, 0), 0);
  EXPECT_EQ(widget.GetCorners(), SRoundedRectLook::kTopLeft);
  CImNav(&target).Fill(0xFF000000);
  ASSERT_EQ(widget.DrawContent({0, 0, 40, 30}, &target, 255), 0);
  // The rounded corner shows the target through it; the square one is border.
  EXPECT_EQ(CImNav(&target).GetRow(0)[0], 0xFF000000u);
  EXPECT_EQ(CImNav(&target).GetRow(0)[39], kBorder);
}

}  // namespace
