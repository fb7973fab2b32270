/*
 * Draws a frame widget into an image of its own size and compares pixels to see which parts take
 * the fill colour and which the frame colour. Rectangles added with AddFrameRect are painted in
 * the frame colour and the rest of the area in the fill colour, so the tests vary the rectangles,
 * the size, the opacity and the opaque flag. Drawn does the painting for each test and At reads
 * the result.
 */
#include <gtest/gtest.h>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/FrameWidget.h"
#include "framework/widgets/PlotPixel.h"

namespace {

constexpr PixelARGB kBackground = 0xFF336699;

// The widget's content over a target of its size filled with the background.
CImage* Drawn(CFrameWidget& widget, int opacity = 255) {
  // The caller owns the returned image and has to delete it.
  auto* target = new CImage(widget.GetWidth(), widget.GetHeight());
  CImNav(target).Fill(kBackground);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_EQ(widget.DrawContent({0, 0, widget.GetWidth(), widget.GetHeight()}, target, opacity), 0);
  return target;
}

PixelARGB At(CImage* image, int x, int y) { return CImNav(image).GetRow(y)[x]; }

TEST(FrameWidgetTest, TheDefaultColoursPaintTheWholeAreaWhite) {
  CFrameWidget widget;
  ASSERT_EQ(widget.SetSize(8, 4, 0), 0);
  EXPECT_EQ(widget.GetTypeCode(), 0x666D7767);
  // No frame rectangle has been added, so this black appears nowhere in the drawing.
  EXPECT_EQ(widget.GetFrameColour(), 0xFF000000u);
  CImage* target = Drawn(widget);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(target, x, y), 0xFFFFFFFFu) << x << "," << y;
  delete target;
}

TEST(FrameWidgetTest, AFrameRectangleOnATransparentFillIsALine) {
  CFrameWidget widget;
  ASSERT_EQ(widget.SetSize(100, 6, 0), 0);
  ASSERT_EQ(widget.SetColour(0x00FFFFFF, 0), 0);
  ASSERT_EQ(widget.SetFrameColour(0xFF102030, 0), 0);
  ASSERT_EQ(widget.AddFrameRect({10, 0, 11, 6}, 0), 0);
  CImage* target = Drawn(widget);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 100; ++x)
      EXPECT_EQ(At(target, x, y), x == 10 ? 0xFF102030u : kBackground) << x << "," << y;
  delete target;
  // The regions stay disjoint and cover the area; removing gives it back.
  EXPECT_EQ(widget.GetFillRegion().GetBounds(), tCRect(0, 0, 100, 6));
  ASSERT_EQ(widget.RemoveFrameRect({10, 0, 11, 6}, 0), 0);
  EXPECT_EQ(widget.GetFrameRects().GetRectList().GetCount(), 0);
  // The right edge, 4, lies before the left edge, 5, so the rectangle is refused with an error.
  EXPECT_EQ(widget.AddFrameRect({5, 5, 4, 6}, 0), 6);
}

TEST(FrameWidgetTest, ResizingDropsOrKeepsTheFrameRectangles) {
  for (int reset : {1, 0}) {
    CFrameWidget widget;
    widget.SetResetOnResize(reset);
    ASSERT_EQ(widget.SetSize(20, 4, 0), 0);
    ASSERT_EQ(widget.SetColour(0xFFFFFFFF, 0), 0);
    ASSERT_EQ(widget.AddFrameRect({2, 0, 3, 4}, 0), 0);
    ASSERT_EQ(widget.AddFrameRect({15, 0, 16, 4}, 0), 0);
    // Shrinking to 10 columns leaves the line at column 2 inside the area and puts the one at
    // column 15 outside it.
    ASSERT_EQ(widget.SetSize(10, 4, 0), 0);
    CImage* target = Drawn(widget);
    EXPECT_EQ(At(target, 2, 1), reset ? 0xFFFFFFFFu : 0xFF000000u) << reset;
    EXPECT_EQ(At(target, 3, 1), 0xFFFFFFFFu);
    delete target;
    // A kept rectangle outside the area stays listed for a later growth.
    EXPECT_EQ(widget.GetFrameRects().GetRectList().GetCount(), reset ? 0 : 2);
  }
}

TEST(FrameWidgetTest, OpacityScalesBothAlphasUnlessOpaque) {
  CFrameWidget widget;
  ASSERT_EQ(widget.SetSize(2, 1, 0), 0);
  ASSERT_EQ(widget.SetColour(0x00FFFFFF, 0), 0);
  ASSERT_EQ(widget.AddFrameRect({0, 0, 1, 1}, 0), 0);
  // (129 * 0x00FF0000) >> 24 = 0x80: black plotted at half strength.
  CImage* target = Drawn(widget, 128);
  PixelARGB expected = kBackground;
  // Plots onto a copy of the background with the library's own operation, so the expected value
  // carries the same rounding.
  PlotPixel(&expected, 0x80000000);
  EXPECT_EQ(At(target, 0, 0), expected);
  EXPECT_EQ(At(target, 1, 0), kBackground);
  delete target;
  // Opaque overrides both the opacity of 128 and the fill's alpha of 0, so the second pixel turns
  // from background to white. An opacity of 0 still paints nothing, as the last drawing shows.
  widget.SetOpaque(1);
  target = Drawn(widget, 128);
  EXPECT_EQ(At(target, 0, 0), 0xFF000000u);
  EXPECT_EQ(At(target, 1, 0), 0xFFFFFFFFu);
  delete target;
  target = Drawn(widget, 0);
  EXPECT_EQ(At(target, 0, 0), kBackground);
  delete target;
}

}  // namespace
