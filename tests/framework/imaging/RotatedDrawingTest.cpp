/*
 * Draws small pictures turned, scaled or shifted into a destination and checks the pixels, the
 * reported area and the result code. Known rows are written to the source, the drawing call
 * samples them bilinearly, and the destination is read back and compared with samples computed
 * separately. The last argument of the calls that have it decides what happens to a sample: 0
 * stores it, 1 blends it over the destination. DrawImageTransformedEx takes the centre as a
 * fraction of the destination size, while DrawImageRotated takes it in pixels, together with a
 * clip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RotatedDrawing.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/framework/imaging/PixelRows.h"
#include "tests/framework/imaging/RandomPixelRows.h"
#include "tests/framework/imaging/RectPrinter.h"

namespace {

// Distinct pixels with varied alpha, so that every neighbour counts.
PixelRows<PixelARGB> Picture(int width, int height) {
  PixelRows<PixelARGB> rows(height, std::vector<PixelARGB>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Outside the opaque diagonals alpha depends on the column: 0x40, 0x70, 0xA0 and 0xD0 for x
      // = 0 to 3. At x = 4 the sum is 0x100, whose set bit is shifted out below, so those pixels
      // have alpha 0.
      const uint32_t alpha = (x + y) % 3 == 0 ? 0xFFu : 0x40u + 0x30u * static_cast<uint32_t>(x);
      rows[y][x] = alpha << 24 | static_cast<uint32_t>(x * 40) << 16 |
                   static_cast<uint32_t>(y * 50) << 8 | 0x22u;
    }
  }
  return rows;
}

int Fixed(float v) { return RoundHalfEvenToInt(v * 65536.0f); }

TEST(DrawImageTransformedEx, UnturnedSamplesHalfAPixelUpAndLeft) {
  const auto pixels = Picture(5, 4);
  CImage source(5, 4), destination(5, 4);
  WriteRows(source, pixels);
  tCRect touched;
  ASSERT_EQ(DrawImageTransformedEx(&destination, &source, 0.0f, 1.0f, 0.5f, 0.5f, &touched, 0), 0);
  EXPECT_EQ(touched, tCRect(0, 0, 5, 4));
  // Destination pixel x samples source position x - 0.5, half way between columns x - 1 and x,
  // hence the weights of 128 out of 256. For the first row and column one neighbour lies outside
  // the source and counts as transparent.
  const auto at = [&](int x, int y) { return x < 0 || y < 0 ? PixelARGB{0} : pixels[y][x]; };
  const auto out = ReadRows<PixelARGB>(destination);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(out[y][x],
                BilinearPixel(at(x - 1, y - 1), at(x, y - 1), at(x - 1, y), at(x, y), 128, 128))
          << x << ", " << y;
    }
  }
}

// Destination (x, y) shows the source at its centre plus the turned offset
// from the destination centre, divided by the scale.
TEST(DrawImageTransformedEx, MapsDestinationPixelsBackIntoTheSource) {
  struct Case {
    const char* name;
    float angle, scale;
    // Source position of destination pixel (x, y).
    float (*sx)(int x, int y);
    float (*sy)(int x, int y);
  };
  // Both centres are at 2.5, and sampling adds the shift of half a pixel up and left. Doubled,
  // that gives 2.5 + (x - 2.5) / 2 - 0.5 = 0.75 + x / 2; for the quarter turn, 2.5 - (y - 2.5) -
  // 0.5 = 4.5 - y.
  const Case cases[] = {
      // Counter-clockwise on screen: the source's right edge ends up on top.
      {"quarter turn", 1.5707964f, 1.0f, [](int, int y) { return 4.5f - y; },
       [](int x, int) { return x - 0.5f; }},
      {"half turn", 3.1415927f, 1.0f, [](int x, int) { return 4.5f - x; },
       [](int, int y) { return 4.5f - y; }},
      {"doubled", 0.0f, 2.0f, [](int x, int) { return 0.75f + x / 2.0f; },
       [](int, int y) { return 0.75f + y / 2.0f; }},
  };
  CImage source(5, 5);
  WriteRows(source, Picture(5, 5));
  const CImNav in(&source);
  for (const Case& c : cases) {
    CImage destination(5, 5);
    tCRect touched;
    ASSERT_EQ(
        DrawImageTransformedEx(&destination, &source, c.angle, c.scale, 0.5f, 0.5f, &touched, 0),
        0);
    const auto out = ReadRows<PixelARGB>(destination);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) {
        // The turned positions run from -0.5 to 4.5, so the border pixels also check samples that
        // reach past the source's edge.
        EXPECT_EQ(out[y][x], in.SampleBilinear(Fixed(c.sx(x, y)), Fixed(c.sy(x, y))))
            << c.name << " " << x << ", " << y;
      }
    }
  }
}

TEST(DrawImageTransformedEx, NormalBlendAndTheTouchedArea) {
  // The source is not written before the first drawing, which relies on a new image being fully
  // transparent.
  CImage source(4, 4), destination(20, 10);
  CImNav(&destination).Fill(0xFF336699u);
  tCRect touched;
  // A transparent source leaves the destination as it was.
  ASSERT_EQ(DrawImageTransformed(&destination, &source, 0.3f, 1.5f, 0.5f, 0.5f, &touched), 0);
  EXPECT_EQ(ReadRows<PixelARGB>(destination),
            PixelRows<PixelARGB>(10, std::vector<PixelARGB>(20, 0xFF336699u)));
  // 4 x 4 turned by 0.3 and scaled 1.5 reaches 3.75 + 2 around (10, 5).
  EXPECT_EQ(touched, tCRect(4, 0, 16, 10));

  // Opaque pixels replace the destination inside the drawn square.
  CImNav(&source).Fill(0xFFFFFFFFu);
  ASSERT_EQ(DrawImageTransformed(&destination, &source, 0.0f, 1.0f, 0.5f, 0.5f, &touched), 0);
  // Unturned, the half size of 2 plus the margin of 2 reaches 4 to each side of (10, 5).
  EXPECT_EQ(touched, tCRect(6, 1, 14, 9));
  const auto out = ReadRows<PixelARGB>(destination);
  EXPECT_EQ(out[5][10], 0xFFFFFFFFu);
  EXPECT_EQ(out[0][10], 0xFF336699u);
}

TEST(DrawImageTransformedEx, EmptyAreaReturnsBeforeBindingNavigators) {
  CImage source(4, 4);
  CImNav(&source).Fill(0xFFFFFFFFu);
  // A destination in run-length form cannot be bound.
  CImage destination(16, 12);
  ASSERT_TRUE(
      WriteCompressed(destination, BandedRows<PixelARGB>(16, 12, 0xFF000000u, 0x00010101u)));
  tCRect touched;
  // A centre at 10 times the width lies at x = 160, far right of the 16 columns. Nothing is left
  // to draw, so the call succeeds although this destination could not be bound.
  EXPECT_EQ(DrawImageTransformedEx(&destination, &source, 0.0f, 1.0f, 10.0f, 0.5f, &touched, 0), 0);
  EXPECT_GE(touched.left, touched.right);
  // With the centre inside, binding is attempted and fails with 5. The area is worked out before
  // that, so touched already holds 8 - 4 to 8 + 4 by 6 - 4 to 6 + 4.
  EXPECT_EQ(DrawImageTransformedEx(&destination, &source, 0.0f, 1.0f, 0.5f, 0.5f, &touched, 0), 5);
  EXPECT_EQ(touched, tCRect(4, 2, 12, 10));
}

TEST(DrawImageTransformedEx, RefusesBadArguments) {
  CImage source(4, 4), destination(4, 4);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  tCRect touched{1, 1, 2, 2};
  EXPECT_EQ(DrawImageTransformedEx(nullptr, &source, 0.0f, 1.0f, 0.5f, 0.5f, &touched, 0), 6);
  // A refused call still resets the area, so a caller never sees the rectangle left from an
  // earlier drawing.
  EXPECT_EQ(touched, tCRect());
  EXPECT_EQ(DrawImageTransformedEx(&destination, nullptr, 0.0f, 1.0f, 0.5f, 0.5f, &touched, 0), 6);
  EXPECT_EQ(DrawImageTransformedEx(&destination, &source, 0.0f, 0.0f, 0.5f, 0.5f, &touched, 0), 6);
  EXPECT_EQ(DrawImageTransformedEx(&destination, &source, nan, 1.0f, 0.5f, 0.5f, &touched, 0), 6);
  EXPECT_EQ(DrawImageTransformedEx(&destination, &source, 0.0f, 1.0f, 0.5f, 0.5f, nullptr, 0), 6);
  EXPECT_EQ(DrawImageRotated(&destination, nullptr, 0.0f, {2, 2}, {0, 0, 4, 4}, 0), 6);
  EXPECT_EQ(DrawImageRotated(&destination, &source, 0.0f, {nan, 2}, {0, 0, 4, 4}, 0), 6);
  // A source scaled below the fixed-point step is all transparent samples.
  CImNav(&source).Fill(0xFFFFFFFFu);
  for (const float tiny : {1e-30f, 1e-5f, -1e-9f}) {
    CImNav(&destination).Fill(0x11223344u);
    // Blending transparent samples must leave the fill as it was, which also keeps its alpha of
    // 0x11 in place for the storing call that follows.
    EXPECT_EQ(DrawImageTransformedEx(&destination, &source, 0.2f, tiny, 0.5f, 0.5f, &touched, 1),
              0);
    EXPECT_EQ(ReadRows<PixelARGB>(destination),
              PixelRows<PixelARGB>(4, std::vector<PixelARGB>(4, 0x11223344u)));
    EXPECT_EQ(DrawImageTransformedEx(&destination, &source, 0.2f, tiny, 0.5f, 0.5f, &touched, 0),
              0);
    // The picture itself has shrunk to almost nothing, so the area is just the margin of 2 around
    // (2, 2).
    EXPECT_EQ(touched, tCRect(0, 0, 4, 4));
    const auto out = ReadRows<PixelARGB>(destination);
    for (const auto& row : out) {
      for (const PixelARGB p : row) EXPECT_EQ(p >> 24, 0u) << tiny;
    }
  }
}

TEST(DrawImageRotated, MatchesTheTransformedDrawingInsideTheClip) {
  CImage source(5, 4);
  WriteRows(source, Picture(5, 4));
  CImage whole(9, 7), clipped(9, 7), reference(9, 7);
  tCRect touched;
  ASSERT_EQ(DrawImageTransformedEx(&reference, &source, 0.7f, 1.0f, 0.5f, 0.5f, &touched, 0), 0);
  // (4.5, 3.5) is the fraction 0.5 of 9 x 7, so both calls turn about the same point. The clip is
  // larger than the destination on every side and must be cut down to it.
  ASSERT_EQ(DrawImageRotated(&whole, &source, 0.7f, {4.5f, 3.5f}, {-5, -5, 50, 50}, 0), 0);
  EXPECT_EQ(ReadRows<PixelARGB>(whole), ReadRows<PixelARGB>(reference));

  // A fill that differs from the new image's zeros reveals any write outside the clip.
  CImNav(&clipped).Fill(0x12345678u);
  const tCRect clip{2, 1, 5, 3};
  ASSERT_EQ(DrawImageRotated(&clipped, &source, 0.7f, {4.5f, 3.5f}, clip, 0), 0);
  const auto out = ReadRows<PixelARGB>(clipped), expected = ReadRows<PixelARGB>(reference);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) {
      const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
      if (!inside) {
        EXPECT_EQ(out[y][x], 0x12345678u) << x << ", " << y;
        continue;
      }
      // The clipped area starts its fixed-point walk at its own corner, so
      // a weight may differ by a step of rounding.
      for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((out[y][x] >> shift) & 0xFFu);
        const int b = static_cast<int>((expected[y][x] >> shift) & 0xFFu);
        EXPECT_NEAR(a, b, 2) << x << ", " << y;
      }
    }
  }
}

TEST(DrawImageRotated, AClipThatMissesWritesNothing) {
  CImage source(4, 4), destination(20, 20);
  CImNav(&source).Fill(0xFFFFFFFFu);
  // No corner of the 4 x 4 source is farther than 2.83 from (5, 5), well short of the clip's start
  // at 12. The second clip has no height. Both count as success, not as errors.
  ASSERT_EQ(DrawImageRotated(&destination, &source, 0.5f, {5.0f, 5.0f}, {12, 12, 20, 20}, 0), 0);
  ASSERT_EQ(DrawImageRotated(&destination, &source, 0.5f, {5.0f, 5.0f}, {0, 0, 20, 0}, 0), 0);
  EXPECT_EQ(ReadRows<PixelARGB>(destination),
            PixelRows<PixelARGB>(20, std::vector<PixelARGB>(20, 0u)));
}

// Unturned and unscaled, the inner part of each row is filtered several
// pixels at a time; without memory for that it is sampled pixel by pixel,
// as always. Both give the very same pixels, with the source's edges inside,
// beside or beyond the destination, and for an area large enough to be
// written past the cache.
TEST(DrawImageTransformedEx, AShiftOnlyGivesThePixelByPixelValues) {
  struct ShiftCase {
    int sourceWidth, sourceHeight, width, height;
    float cx, cy;
  };
  // Equal sizes give half-pixel weights. A source one pixel larger or smaller can land on whole
  // pixels instead: 41 into 40 samples 20.5 + (x - 20) - 0.5 = x, and 29 into 30 samples y - 1.
  // Other centres, such as 0.51 x 20 = 10.2, give uneven weights, and -0.2 puts the centre outside
  // the destination.
  const ShiftCase cases[] = {
      {40, 30, 40, 30, 0.5f, 0.5f},
      {41, 29, 40, 30, 0.5f, 0.5f},
      {37, 23, 60, 50, 0.3f, 0.7f},
      {60, 50, 20, 10, 0.51f, 0.43f},
      {9, 7, 12, 12, 0.0f, 1.0f},
      {3, 2, 8, 8, 0.55f, 0.5f},
      {1, 1, 4, 4, 0.5f, 0.5f},
      {50, 40, 30, 20, -0.2f, 0.1f},
      {1030, 1020, 1025, 1024, 0.5f, 0.5f},
  };
  uint32_t seed = 11;
  for (const ShiftCase& c : cases) {
    CImage source(c.sourceWidth, c.sourceHeight);
    WriteRows(source, MixedAlphaRows(c.sourceWidth, c.sourceHeight, seed++));
    // Both images start from the same background, since blending makes the result depend on it.
    const PixelRows<uint32_t> under = MixedAlphaRows(c.width, c.height, seed++);
    for (const int blend : {0, 1}) {
      CImage rows(c.width, c.height);
      CImage pixels(c.width, c.height);
      WriteRows(rows, under);
      WriteRows(pixels, under);
      tCRect touched, touchedPixelByPixel;
      ASSERT_EQ(DrawImageTransformedEx(&rows, &source, 0.0f, 1.0f, c.cx, c.cy, &touched, blend), 0);
      int result = -1;
      {
        // The inner block ends the failure before the checks below, because reading the rows back
        // needs memory again. The result is kept outside the block so that it can be checked
        // afterwards.
        AllocationFailure failure;
        result = DrawImageTransformedEx(&pixels, &source, 0.0f, 1.0f, c.cx, c.cy,
                                        &touchedPixelByPixel, blend);
      }
      ASSERT_EQ(result, 0);
      EXPECT_EQ(touched, touchedPixelByPixel);
      EXPECT_EQ(ReadRows<PixelARGB>(rows), ReadRows<PixelARGB>(pixels))
          << c.sourceWidth << "x" << c.sourceHeight << " into " << c.width << "x" << c.height
          << " at " << c.cx << ", " << c.cy << " blend " << blend;
    }
  }
}

}  // namespace
