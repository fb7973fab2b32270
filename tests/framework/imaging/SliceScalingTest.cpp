/*
 * Checks scaling that keeps the ends of a picture at their own size and stretches or repeats what
 * lies between: corners, edges and centre for nine slices, two caps and a middle for three. The
 * 9-pixel sources have corners or caps of 3. Sources are numbered where the test must know which
 * pixel was copied, and plain where stretching would mix neighbours, so results can be compared
 * exactly. Null images give 6, and the three-slice calls give 24 for images without pixels or of
 * the wrong depth.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/imaging/Image.h"
#include "framework/imaging/SliceScaling.h"
#include "tests/framework/imaging/PixelRows.h"

namespace {

// Every pixel different: column in the low byte, row in the next.
PixelRows<PixelARGB> Numbered(int width, int height) {
  PixelRows<PixelARGB> rows(height, std::vector<PixelARGB>(width));
  for (int y = 0; y < height; ++y) {
    // Row and column each get one byte, so pixels stay distinct up to 256 x 256.
    for (int x = 0; x < width; ++x) rows[y][x] = 0xFF000000u | static_cast<PixelARGB>(y << 8 | x);
  }
  return rows;
}

// The source pixel each destination pixel shows when edges and centre repeat
// with the period of the source's middle, corners c wide.
int RepeatedIndex(int i, int destinationSide, int sourceSide, int c) {
  // From 9 to 15 with corners of 3, index 12 maps to 12 - 15 + 9 = 6 and index 7 to 3 + 4 % 3 = 4.
  // The source must be longer than two corners, or the remainder would divide by zero.
  if (i < c) return i;
  if (i >= destinationSide - c) return i - destinationSide + sourceSide;
  return c + (i - c) % (sourceSide - 2 * c);
}

TEST(ScaleImageNineSlice, EqualSizeReproducesTheSource) {
  for (int repeat : {0, 1}) {
    CImage source(9, 9), destination(9, 9);
    WriteRows(source, Numbered(9, 9));
    ASSERT_EQ(ScaleImageNineSlice(&destination, &source, repeat), 0);
    EXPECT_EQ(ReadRows<PixelARGB>(destination), Numbered(9, 9)) << "repeat " << repeat;
  }
}

TEST(ScaleImageNineSlice, RepeatTilesEdgesAndCentreFromTheirTopLeft) {
  struct Case {
    int width, height;
  };
  // The middles are deliberately not all multiples of the 3-pixel tile. At width 20 the middle is
  // 14 wide, so four whole tiles are followed by the first two columns of a fifth; at height 7
  // only one row of the tile shows.
  for (const Case c : {Case{15, 12}, Case{20, 7}, Case{10, 10}}) {
    CImage source(9, 9), destination(c.width, c.height);
    const auto pixels = Numbered(9, 9);
    WriteRows(source, pixels);
    ASSERT_EQ(ScaleImageNineSlice(&destination, &source, 1), 0);
    const auto out = ReadRows<PixelARGB>(destination);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        EXPECT_EQ(out[y][x],
                  pixels[RepeatedIndex(y, c.height, 9, 3)][RepeatedIndex(x, c.width, 9, 3)])
            << c.width << " x " << c.height << " at " << x << ", " << y;
      }
    }
  }
}

TEST(ScaleImageNineSlice, StretchKeepsCornersAndFillsTheRest) {
  // Corners 0xFF0000FF, everything else one colour: stretching a plain
  // area keeps its colour.
  PixelRows<PixelARGB> pixels(9, std::vector<PixelARGB>(9, 0xFF808080u));
  for (int y : {0, 1, 2, 6, 7, 8}) {
    for (int x : {0, 1, 2, 6, 7, 8}) pixels[y][x] = 0xFF0000FFu;
  }
  CImage source(9, 9), destination(20, 14);
  WriteRows(source, pixels);
  ASSERT_EQ(ScaleImageNineSlice(&destination, &source, 0), 0);
  const auto out = ReadRows<PixelARGB>(destination);
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 20; ++x) {
      // The far corners start at 20 - 3 = 17 and 14 - 3 = 11. The exact comparison also shows that
      // stretching mixes no corner colour into the edges or the centre.
      const bool corner = (x < 3 || x >= 17) && (y < 3 || y >= 11);
      EXPECT_EQ(out[y][x], corner ? 0xFF0000FFu : 0xFF808080u) << x << ", " << y;
    }
  }
}

// For a 30-wide source at 12 the corners are dw / 2 = 6 wide and the top
// edge and centre are empty.
TEST(ScaleImageNineSlice, NarrowDestinationKeepsOnlyCornersAndSideEdges) {
  // A third of 30 would make corners 10 wide, but two of them do not fit into 12. The right half
  // shows the source's last 6 columns, so destination 6 comes from 6 + 18 = 24. The height is
  // unchanged, so rows match one to one.
  CImage source(30, 9), destination(12, 9);
  const auto pixels = Numbered(30, 9);
  WriteRows(source, pixels);
  ASSERT_EQ(ScaleImageNineSlice(&destination, &source, 0), 0);
  const auto out = ReadRows<PixelARGB>(destination);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(out[y][x], pixels[y][x < 6 ? x : x + 18]) << x << ", " << y;
  }
}

TEST(ScaleImageNineSlice, Results) {
  CImage source(9, 9), destination(12, 12), noPixels;
  EXPECT_EQ(ScaleImageNineSlice(nullptr, &source, 0), 6);
  EXPECT_EQ(ScaleImageNineSlice(&destination, nullptr, 1), 6);
  // An image without pixels is refused with the same result as a null one, whether it is the
  // source or the destination.
  EXPECT_EQ(ScaleImageNineSlice(&destination, &noPixels, 0), 6);
  EXPECT_EQ(ScaleImageNineSlice(&noPixels, &source, 1), 6);
}

TEST(ScaleImageThreeSlice, CropsAcrossTheAxis) {
  // 9 x 10 into 9 x 6 along x: caps and middle are copied at equal size
  // from the top 6 rows.
  CImage source(9, 10), destination(9, 6);
  const auto pixels = Numbered(9, 10);
  WriteRows(source, pixels);
  ASSERT_EQ(ScaleImageThreeSlice(&destination, &source, 1, 0), 0);
  EXPECT_EQ(ReadRows<PixelARGB>(destination),
            PixelRows<PixelARGB>(pixels.begin(), pixels.begin() + 6));

  CImage wide(10, 9), narrow(6, 9);
  const auto widePixels = Numbered(10, 9);
  WriteRows(wide, widePixels);
  // Along y the roles swap: the 9 rows are copied at equal size and the width is cropped to the
  // left 6 columns.
  ASSERT_EQ(ScaleImageThreeSlice(&narrow, &wide, 0, 0), 0);
  const auto out = ReadRows<PixelARGB>(narrow);
  for (int y = 0; y < 9; ++y) {
    EXPECT_EQ(out[y], std::vector<PixelARGB>(widePixels[y].begin(), widePixels[y].begin() + 6))
        << y;
  }
}

TEST(ScaleImageThreeSlice, StretchesOrRepeatsTheMiddle) {
  struct Case {
    int horizontal, repeatCentre;
  };
  for (const Case c : {Case{1, 0}, Case{1, 1}, Case{0, 0}, Case{0, 1}}) {
    // Caps of 3 with their own colour, the middle numbered along the axis.
    const int sw = c.horizontal ? 9 : 2, sh = c.horizontal ? 2 : 9;
    const int dw = c.horizontal ? 16 : 2, dh = c.horizontal ? 2 : 16;
    PixelRows<PixelARGB> pixels(sh, std::vector<PixelARGB>(sw));
    const auto along = [&](int x, int y) { return c.horizontal ? x : y; };
    for (int y = 0; y < sh; ++y) {
      for (int x = 0; x < sw; ++x) {
        const int i = along(x, y);
        // When repeating, the middle pixels carry their index 3 to 5 so that the tile's phase can
        // be seen. When stretching they share one colour, which no interpolation can change.
        pixels[y][x] = i < 3 || i >= 6  ? 0xFF0000FFu
                       : c.repeatCentre ? 0xFF000000u + i
                                        : 0xFF00FF00u;
      }
    }
    CImage source(sw, sh), destination(dw, dh);
    WriteRows(source, pixels);
    ASSERT_EQ(ScaleImageThreeSlice(&destination, &source, c.horizontal, c.repeatCentre), 0);
    const auto out = ReadRows<PixelARGB>(destination);
    for (int y = 0; y < dh; ++y) {
      for (int x = 0; x < dw; ++x) {
        const int i = along(x, y);
        // The middle is 16 - 2 x 3 = 10 long, three tiles and one pixel more, so index 12 shows
        // source pixel 3 again.
        const PixelARGB expected = i < 3 || i >= 13 ? 0xFF0000FFu
                                   : c.repeatCentre ? 0xFF000000u + 3 + (i - 3) % 3
                                                    : 0xFF00FF00u;
        EXPECT_EQ(out[y][x], expected)
            << c.horizontal << c.repeatCentre << " at " << x << ", " << y;
      }
    }
  }
}

TEST(ScaleImageThreeSlice, EightBitImagesAndResults) {
  CImage8 source(9, 1), destination(12, 1);
  WriteRows(source, PixelRows<uint8_t>{{1, 2, 3, 4, 5, 6, 7, 8, 9}});
  // The middle grows from 3 to 6, exactly two tiles of 4, 5, 6 between unchanged caps.
  ASSERT_EQ(ScaleImage8ThreeSlice(&destination, &source, 1, 1), 0);
  EXPECT_EQ(ReadRows<uint8_t>(destination)[0],
            (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 4, 5, 6, 7, 8, 9}));

  CImage pixels(9, 1), noPixels;
  CImage16 words(9, 1);
  EXPECT_EQ(ScaleImageThreeSlice(nullptr, &pixels, 1, 0), 6);
  EXPECT_EQ(ScaleImage8ThreeSlice(&destination, nullptr, 1, 0), 6);
  // A null image still gives 6, but one that has no pixels, or a depth other than the call works
  // on, gives 24.
  EXPECT_EQ(ScaleImageThreeSlice(&pixels, &noPixels, 1, 0), 24);
  EXPECT_EQ(ScaleImageThreeSlice(&pixels, &words, 0, 0), 24);
  EXPECT_EQ(ScaleImage8ThreeSlice(&destination, &pixels, 1, 0), 24);
}

}  // namespace
