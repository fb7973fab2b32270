/*
 * Table-driven checks of four ways to put one colour on a pixel: plain or "over" blending, each
 * with or without a coverage from 0 to 255. The plain pair keeps the pixel's alpha when it lerps,
 * while the over pair combines both alphas. The last test covers the process-wide function
 * pointers CurrentPlotPixel and CurrentPlotPixelCoverage, which BlendHookSwap points at the over
 * pair until it is restored or destroyed. Those pointers outlive a test, so each test has to leave
 * the plain pair in place.
 */
#include "framework/widgets/PlotPixel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

TEST(PlotPixel, TheFourOperationsFollowTheirRules) {
  const auto plot = [](PixelARGB pixel, PixelARGB colour) {
    PlotPixel(&pixel, colour);
    return pixel;
  };
  const auto coverage = [](int x) {
    return [x](PixelARGB pixel, PixelARGB colour) {
      PlotPixelCoverage(&pixel, x, colour);
      return pixel;
    };
  };
  const auto over = [](PixelARGB pixel, PixelARGB colour) {
    PlotPixelOver(&pixel, colour);
    return pixel;
  };
  const auto coverageOver = [](int x) {
    return [x](PixelARGB pixel, PixelARGB colour) {
      PlotPixelCoverageOver(&pixel, x, colour);
      return pixel;
    };
  };
  using Operation = std::function<PixelARGB(PixelARGB, PixelARGB)>;
  // Worked rows: 255 * 129 / 256 gives 128, hence 0x80 red for the half colour. For 128 over 128
  // the alpha is 128 + 128 - 128 * 128 / 255, about 192 or 0xC0. Coverage 100 of an opaque colour
  // gives alpha 100, or 0x64.
  const struct {
    const char* what;
    Operation operation;
    PixelARGB pixel;
    PixelARGB colour;
    PixelARGB expected;
  } cases[] = {
      {"transparent colour: untouched", plot, 0x80112233, 0x00FFFFFF, 0x80112233},
      {"opaque colour: replaced, alpha too", plot, 0x10112233, 0xFF445566, 0xFF445566},
      {"half colour: lerped by 129, alpha kept", plot, 0xFF000000, 0x80FF0000, 0xFF800000},
      {"same colour: untouched", plot, 0x40FF0000, 0x80FF0000, 0x40FF0000},
      {"coverage 255 stores the colour's own alpha", coverage(255), 0xFF000000, 0x80FF0000,
       0x80FF0000},
      {"coverage 0: untouched", coverage(0), 0xFF000000, 0xFFFFFFFF, 0xFF000000},
      {"coverage 128: lerped, alpha kept", coverage(128), 0x7F000000, 0x00FF0000, 0x7F800000},
      {"over a transparent pixel: the colour", over, 0x00123456, 0x80ABCDEF, 0x80ABCDEF},
      {"128 over 128 gives 192", over, 0x80FF0000, 0x80FF0000, 0xC0FF0000},
      {"over an opaque pixel: lerped", over, 0xFF000000, 0x80FF0000, 0xFF800000},
      {"coverage over a transparent pixel: alpha x", coverageOver(100), 0x00123456,
       0xFF00FF00, 0x6400FF00},
      {"coverage 255 over: the colour", coverageOver(255), 0x80123456, 0x40ABCDEF,
       0x40ABCDEF},
  };
  for (const auto& c : cases) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "%08X", c.expected);
    EXPECT_EQ(c.operation(c.pixel, c.colour), c.expected) << c.what << ", expected " << expected;
  }
}

TEST(PlotPixel, OverWeighsBothColoursByTheirAlpha) {
  // Black at 128 under white at 128: the white covers half of the result.
  PixelARGB pixel = 0x80000000;
  PlotPixelOver(&pixel, 0x80FFFFFF);
  EXPECT_EQ(pixel >> 24, 0xC0u);
  // White supplies 128 of the resulting alpha of 192, so red is about 255 * 128 / 192 = 170, with
  // two steps of rounding allowed either way.
  const uint32_t red = (pixel >> 16) & 0xFF;
  EXPECT_GE(red, 168u);
  EXPECT_LE(red, 172u);
}

TEST(BlendHookSwap, TheSavedPairComesBackOnEveryWayOut) {
  ASSERT_EQ(CurrentPlotPixel, &PlotPixel);
  {
    BlendHookSwap swap;
    swap.Begin();
    EXPECT_EQ(CurrentPlotPixel, &PlotPixelOver);
    EXPECT_EQ(CurrentPlotPixelCoverage, &PlotPixelCoverageOver);
  }
  EXPECT_EQ(CurrentPlotPixel, &PlotPixel);
  EXPECT_EQ(CurrentPlotPixelCoverage, &PlotPixelCoverage);

  BlendHookSwap swap;
  swap.Begin();
  swap.Restore();
  EXPECT_FALSE(swap.IsActive());
  // Restoring twice puts back nothing the second time.
  CurrentPlotPixel = PlotPixelOver;
  swap.Restore();
  EXPECT_EQ(CurrentPlotPixel, &PlotPixelOver);
  // The swap is no longer active and will not undo the assignment above, so the plain function is
  // put back by hand.
  CurrentPlotPixel = PlotPixel;
}

}  // namespace
