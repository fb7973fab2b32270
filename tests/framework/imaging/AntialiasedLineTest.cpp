/*
 * Checks antialiased line drawing pixel by pixel on small images, and the clipped variant by
 * comparing it with the plain one. A test fills an image with one background colour, draws through
 * a navigator on it and reads the pixels back, so whatever differs from the fill was drawn. The
 * figures are coverage weights that Mixed turns into pixel values: a pixel covered in part keeps
 * the alpha of the background, a fully covered one takes the whole line colour.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "framework/imaging/AntialiasedLine.h"
#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "tests/framework/imaging/PixelRows.h"

namespace {

constexpr PixelARGB kBackground = 0x80000000u;
constexpr PixelARGB kWhite = 0xFFFFFFFFu;

// White mixed into the background by a coverage weight; the alpha stays.
PixelARGB Mixed(uint32_t weight) {
  // LerpByWeight gives one level, and the factor 0x010101 copies it to the three colour channels:
  // 0x7F becomes 0x7F7F7F. Even 255 gives no more than 0xFFFFFF, so the alpha bits of the
  // background are not touched.
  return kBackground | LerpByWeight(0, 255, StretchWeight(weight)) * 0x010101u;
}

struct Plot {
  int x, y;
  PixelARGB value;
};

// The pixels that differ from the background.
std::vector<Plot> Changed(CImage& image) {
  // Plots come out row by row and from left to right, whichever way the line was drawn, so the
  // expected lists have to stand in that order.
  std::vector<Plot> plots;
  const auto rows = ReadRows<PixelARGB>(image);
  for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
      if (rows[y][x] != kBackground) plots.push_back({x, y, rows[y][x]});
    }
  }
  return plots;
}

bool operator==(const Plot& a, const Plot& b) {
  return a.x == b.x && a.y == b.y && a.value == b.value;
}
void PrintTo(const Plot& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ") " << std::hex << p.value;
}

TEST(DrawAntialiasedLine, PlotsTheFiguresOfItsWalk) {
  struct Case {
    const char* name;
    float x0, y0, x1, y1;
    std::vector<Plot> plots;
  };
  // The start pixel gets 254 and so is mixed, while the full ones after it are the plain line
  // colour. The reversed line gives the same list, so swapping the ends must not matter. At y 5.5
  // a column past the start splits 255 into 127 above and 128 below. Short lines get one less than
  // the product: 0.5 x 256 - 1 = 127 and 0.75 x 256 - 1 = 191.
  const Case cases[] = {
      {"horizontal on a row",
       2,
       5,
       6,
       5,
       {{2, 5, Mixed(254)}, {3, 5, kWhite}, {4, 5, kWhite}, {5, 5, kWhite}, {6, 5, kWhite}}},
      {"reversed",
       6,
       5,
       2,
       5,
       {{2, 5, Mixed(254)}, {3, 5, kWhite}, {4, 5, kWhite}, {5, 5, kWhite}, {6, 5, kWhite}}},
      {"between two rows",
       2,
       5.5f,
       6,
       5.5f,
       {{2, 5, Mixed(126)},
        {3, 5, Mixed(127)},
        {4, 5, Mixed(127)},
        {5, 5, Mixed(127)},
        {6, 5, Mixed(127)},
        {2, 6, Mixed(127)},
        {3, 6, Mixed(128)},
        {4, 6, Mixed(128)},
        {5, 6, Mixed(128)},
        {6, 6, Mixed(128)}}},
      {"vertical on a column",
       5,
       2,
       5,
       6,
       {{5, 2, Mixed(254)}, {5, 3, kWhite}, {5, 4, kWhite}, {5, 5, kWhite}, {5, 6, kWhite}}},
      {"a point", 3.5f, 3.5f, 3.5f, 3.5f, {}},
      {"within one column", 2.25f, 5, 2.75f, 5, {{2, 5, Mixed(127)}}},
      // The short weight is dx x 256 across, dy x 255 down.
      {"short across", 2, 5, 2.75f, 5, {{2, 5, Mixed(191)}}},
      {"short down", 5, 2, 5, 2.75f, {{5, 2, Mixed(190)}}},
      // The end column takes the fraction of x1.
      {"fractional end",
       2,
       1,
       4.5f,
       1,
       {{2, 1, Mixed(254)}, {3, 1, kWhite}, {4, 1, kWhite}, {5, 1, Mixed(127)}}},
      {"diagonal", 1, 1, 3, 3, {{1, 1, Mixed(254)}, {2, 2, kWhite}, {3, 3, kWhite}}},
  };
  for (const Case& c : cases) {
    CImage image(10, 10);
    CImNav nav(&image);
    nav.Fill(kBackground);
    DrawAntialiasedLine(c.x0, c.y0, c.x1, c.y1, kWhite, &nav);
    EXPECT_EQ(Changed(image), c.plots) << c.name;
  }
}

TEST(DrawAntialiasedLine, PixelsOfTheLineColourKeepTheirAlphaBelowFullCoverage) {
  CImage image(10, 3);
  CImNav nav(&image);
  nav.Fill(0x40FFFFFFu);
  // At y 1.5 rows 1 and 2 are covered in part. White mixed into white changes nothing and the
  // alpha 0x40 stays, so the image must come back as it was. With y 1 the pixel at x 2 has weight
  // 254 and keeps 0x40, while 3 to 6 are written whole with alpha FF.
  DrawAntialiasedLine(2, 1.5f, 6, 1.5f, kWhite, &nav);
  EXPECT_EQ(ReadRows<PixelARGB>(image),
            PixelRows<PixelARGB>(3, std::vector<PixelARGB>(10, 0x40FFFFFFu)));
  DrawAntialiasedLine(2, 1, 6, 1, kWhite, &nav);
  EXPECT_EQ(ReadRows<PixelARGB>(image)[1],
            (std::vector<PixelARGB>{0x40FFFFFFu, 0x40FFFFFFu, 0x40FFFFFFu, kWhite, kWhite, kWhite,
                                    kWhite, 0x40FFFFFFu, 0x40FFFFFFu, 0x40FFFFFFu}));
}

TEST(DrawAntialiasedLine, DrawsNothingForBadInput) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  CImage image(10, 10), noPixels;
  CImNav nav(&image), invalid(&noPixels);
  nav.Fill(kBackground);
  DrawAntialiasedLine(nan, 1, 5, 5, kWhite, &nav);
  DrawAntialiasedLine(1, 1, inf, 5, kWhite, &nav);
  DrawAntialiasedLine(1, 1, 5, 5, kWhite, nullptr);
  DrawAntialiasedLine(1, 1, 5, 5, kWhite, &invalid);
  DrawClippedAntialiasedLine(1, 1, 5, 5, kWhite, &invalid);
  EXPECT_TRUE(Changed(image).empty());
}

// The walk's neighbour of a position on the last row or column, drift of
// the accumulated slope, and lines given outside never reach pixels beyond
// the navigator's rectangle.
TEST(DrawAntialiasedLine, NeverWritesOutsideTheNavigator) {
  const int side = 1000, margin = 2;
  CImage image(side + 2 * margin, side + 2 * margin);
  // Filled through a navigator on the whole image, because the margin needs the background too and
  // nav below covers the inner rectangle alone.
  CImNav(&image).Fill(kBackground);
  const tCRect inner{margin, margin, margin + side, margin + side};
  // Line coordinates count from the corner of this rectangle: 0 to 999 lie at 2 to 1001 in the
  // image. A pixel written one too far lands in the margin, where the loops find it.
  CImNav nav(&image, &inner);
  struct Line {
    float x0, y0, x1, y1;
  };
  const float last = side - 1;
  // The first line's rounded slope drifts onto the row below the last.
  const Line lines[] = {
      {0, 846.5863037109375f, last, last},
      {846.5863037109375f, 0, last, last},
      {0, last, last, last},
      {last, 0, last, last},
      {0, 0.5f, last, last - 0.5f},
      {0.5f, 0, last - 0.5f, last},
      {-50, 998.7f, 1500, 999.9f},
      {998.7f, -50, 999.9f, 1500},
      {-3000, -3000, 4000, 4000},
      {5, 5, 5.5f, last + 0.9f},
  };
  for (const Line& l : lines) {
    DrawAntialiasedLine(l.x0, l.y0, l.x1, l.y1, kWhite, &nav);
    DrawClippedAntialiasedLine(l.x0, l.y0, l.x1, l.y1, kWhite, &nav);
  }
  const auto rows = ReadRows<PixelARGB>(image);
  int drawn = 0;
  for (int y = 0; y < side + 2 * margin; ++y) {
    for (int x = 0; x < side + 2 * margin; ++x) {
      const bool inside = x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom;
      if (!inside) {
        EXPECT_EQ(rows[y][x], kBackground) << x << ", " << y;
      } else {
        drawn += rows[y][x] != kBackground;
      }
    }
  }
  // Without this an image with nothing drawn would pass the test.
  EXPECT_GT(drawn, 4 * side);
}

TEST(DrawClippedAntialiasedLine, ClipsToTheNavigator) {
  struct Case {
    const char* name;
    float x0, y0, x1, y1;
    // The same line drawn unclipped between these points.
    float cx0, cy0, cx1, cy1;
    bool drawn;
  };
  // Pixels run from 0 to 9 here, so 30 and 20 are cut to 9. For lines wholly outside, the second
  // set of points is not used and direct stays at the background.
  const Case cases[] = {
      {"from above left", -10, -10, 5, 5, 0, 0, 5, 5, true},
      {"to the right", 2, 3, 30, 3, 2, 3, 9, 3, true},
      {"from below", 4, 20, 4, 1, 4, 9, 4, 1, true},
      {"inside", 1.5f, 2, 7, 8.25f, 1.5f, 2, 7, 8.25f, true},
      {"wholly left", -5, 1, -1, 8, 0, 0, 0, 0, false},
      {"wholly below", 0, 12, 9, 15, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    CImage clipped(10, 10), direct(10, 10);
    CImNav clippedNav(&clipped), directNav(&direct);
    clippedNav.Fill(kBackground);
    directNav.Fill(kBackground);
    DrawClippedAntialiasedLine(c.x0, c.y0, c.x1, c.y1, kWhite, &clippedNav);
    if (c.drawn) DrawAntialiasedLine(c.cx0, c.cy0, c.cx1, c.cy1, kWhite, &directNav);
    EXPECT_EQ(ReadRows<PixelARGB>(clipped), ReadRows<PixelARGB>(direct)) << c.name;
    // Two untouched images would be equal as well, so this checks that something was drawn where
    // it should be.
    EXPECT_EQ(Changed(clipped).empty(), !c.drawn) << c.name;
  }
}

}  // namespace
