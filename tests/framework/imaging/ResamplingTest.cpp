#include "framework/imaging/Resampling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "tests/framework/imaging/PixelRows.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct ByteCase {
  PixelRows<uint8_t> source;
  int width, height;
  int allowBoxAverage;
  PixelRows<uint8_t> expected;
};

TEST(ResampleNavBilinear, GivesTheEdgeAndBoxFigures) {
  const ByteCase cases[] = {
      // The first position lies left of column 0 and takes it; the last
      // lies on column 1, the edge.
      {{{0, 255}}, 4, 1, 0, {{0, 0, 127, 255}}},
      {{{0, 100, 200, 255}, {0, 100, 200, 255}}, 2, 1, 0, {{100, 255}}},
      {{{0, 100, 200, 255}, {0, 100, 200, 255}}, 2, 1, 1, {{50, 227}}},
      // Halved on one axis only: bilinear even with the box average allowed.
      {{{0, 100, 200, 255}}, 2, 1, 1, {{100, 255}}},
      // Enlarged vertically: rows interpolate like columns.
      {{{0}, {255}}, 1, 4, 0, {{0}, {0}, {127}, {255}}},
      // Lerp rounding is the same both ways; 255 stops short of the far end.
      {{{255, 0}}, 4, 1, 0, {{255, 255, 128, 0}}},
  };
  for (const ByteCase& c : cases) {
    CImage8 source(static_cast<int>(c.source[0].size()), static_cast<int>(c.source.size()));
    WriteRows(source, c.source);
    CImage8 destination(c.width, c.height);
    ASSERT_EQ(ResampleImage(&destination, &source, c.allowBoxAverage), 0);
    EXPECT_EQ(ReadRows<uint8_t>(destination), c.expected)
        << c.width << " x " << c.height << ", box " << c.allowBoxAverage;
  }
}

// The last column of 32-bit pixels makes only the vertical step, with the
// weight carried to 0..256 and no rounding term; a pair of one colour
// moves only its alpha.
TEST(ResampleNavBilinear, EdgeColumnsOfPixelsStepVerticallyWithoutRounding) {
  struct EdgeCase {
    PixelARGB top, bottom;
    std::vector<PixelARGB> expected;
  };
  const EdgeCase cases[] = {
      {0xFF102030u, 0x00102030u, {0xFF102030u, 0xFF102030u, 0x7F102030u, 0x00102030u}},
      {0xFF000000u, 0xFFC8C8C8u, {0xFF000000u, 0xFF000000u, 0xFF646464u, 0xFFC8C8C8u}},
  };
  for (const EdgeCase& c : cases) {
    CImage source(1, 2), destination(1, 4);
    WriteRows(source, PixelRows<PixelARGB>{{c.top}, {c.bottom}});
    ASSERT_EQ(ResampleImage(&destination, &source, 0), 0);
    std::vector<PixelARGB> column;
    for (const auto& row : ReadRows<PixelARGB>(destination)) column.push_back(row[0]);
    EXPECT_EQ(column, c.expected) << std::hex << c.top << " " << c.bottom;
  }
}

TEST(ResampleNavBilinear, AcceptsSidesUpTo32766) {
  CImage8 largest(32766, 1), tooLarge(32767, 1), destination(3, 1);
  CImNav8 nav(&destination);
  const CImNav8 accepted(&largest), refused(&tooLarge);
  EXPECT_EQ(ResampleNavBilinear(&nav, &accepted, 0), 0);
  EXPECT_EQ(ResampleNavBilinear(&nav, &refused, 0), 6);
  EXPECT_EQ(ResampleNavBilinear(&nav, &refused, 1), 6);
}

TEST(ResampleNav, EqualSizesCopyExactly) {
  CImage source(5, 4), bilinear(5, 4), box(5, 4), area(5, 4);
  const auto pixels = BandedRows<PixelARGB>(5, 4, 0x40000000u, 0x11030507u);
  WriteRows(source, pixels);
  const CImNav from(&source);
  CImNav toBilinear(&bilinear), toBox(&box), toArea(&area);
  ASSERT_EQ(ResampleNavBilinear(&toBilinear, &from, 1), 0);
  ASSERT_EQ(ShrinkNavBoxAverage(&toBox, &from), 0);
  ASSERT_EQ(ResampleNavAreaAverage(&toArea, &from), 0);
  EXPECT_EQ(ReadRows<PixelARGB>(bilinear), pixels);
  EXPECT_EQ(ReadRows<PixelARGB>(box), pixels);
  EXPECT_EQ(ReadRows<PixelARGB>(area), pixels);
}

TEST(ResampleNav, RefusesBadArguments) {
  CImage image(4, 4), empty;
  CImage16 words(4, 4);
  CImNav nav(&image);
  const CImNav invalid(&empty);
  const CImNavBase navWords(&words);
  const tCRect none{0, 0, 4, 0};
  const CImNav emptySource(&image, &none);
  CImage small(2, 2);
  CImNav smallNav(&small);
  for (int box : {0, 1}) {
    EXPECT_EQ(ResampleNavBilinear(nullptr, &nav, box), 6);
    EXPECT_EQ(ResampleNavBilinear(&smallNav, &invalid, box), 6);
    EXPECT_EQ(ResampleNavBilinear(&smallNav, &navWords, box), 6);  // 16 bits do not filter
    EXPECT_EQ(ResampleNavBilinear(&smallNav, &emptySource, box), 6);
  }
  EXPECT_EQ(ShrinkNavBoxAverage(&smallNav, &navWords), 6);
  EXPECT_EQ(ResampleNavAreaAverage(&smallNav, nullptr), 6);
  EXPECT_EQ(ResampleNavAreaAverage(&smallNav, &emptySource), 6);
  EXPECT_EQ(ResampleImage(&empty, &image, 0), 5);
  EXPECT_EQ(ResampleImageAreaAverage(&small, &empty), 5);
  // An empty destination has nothing to receive.
  CImNav noDestination(&small, &none);
  EXPECT_EQ(ResampleNavBilinear(&noDestination, &invalid, 0), 6);
  EXPECT_EQ(ResampleNavBilinear(&noDestination, &nav, 0), 0);
}

TEST(ShrinkNavBoxAverage, AveragesEachBoxAndSkipsEmptyOnes) {
  CImage source(4, 2);
  WriteRows(source, PixelRows<PixelARGB>{{0xFF000000u, 0x80FF0000u, 0x00FFFFFFu, 0xFF0000FFu},
                                         {0xFF00FF00u, 0x80000000u, 0xFFFFFFFFu, 0x01010101u}});
  CImage destination(2, 1);
  const CImNav from(&source);
  CImNav to(&destination);
  ASSERT_EQ(ShrinkNavBoxAverage(&to, &from), 0);
  EXPECT_EQ(ReadRows<PixelARGB>(destination),
            (PixelRows<PixelARGB>{{0xBF3F3F00u, 0x7F7F7FBFu}}));
  // Into 8 bits: the sum of red, green and blue over 3 x the area.
  CImage8 grey(2, 1);
  CImNav8 toGrey(&grey);
  ASSERT_EQ(ShrinkNavBoxAverage(&toGrey, &from), 0);
  EXPECT_EQ(ReadRows<uint8_t>(grey)[0], (Bytes{42, 149}));
  // Enlarging 2 to 3 columns: the boxes of columns 0 and 2 hold no pixel,
  // and those pixels stay as they were.
  CImage8 row(2, 1), wider(3, 1);
  WriteRows(row, PixelRows<uint8_t>{{10, 20}});
  WriteRows(wider, PixelRows<uint8_t>{{99, 99, 99}});
  const CImNav8 fromRow(&row);
  CImNav8 toWider(&wider);
  ASSERT_EQ(ShrinkNavBoxAverage(&toWider, &fromRow), 0);
  EXPECT_EQ(ReadRows<uint8_t>(wider)[0], (Bytes{99, 10, 99}));
}

TEST(ResampleNavAreaAverage, WeightsColoursByAlpha) {
  struct AreaCase {
    PixelRows<PixelARGB> source;
    int width, height;
    PixelRows<PixelARGB> expected;
  };
  const AreaCase cases[] = {
      {{{0xFFFF0000u, 0x0000FF00u}, {0x000000FFu, 0x00FFFFFFu}}, 1, 1, {{0x3FFF0000u}}},
      {{{0x0012FF00u, 0x0000FF00u}, {0x000000FFu, 0x00FFFFFFu}}, 1, 1, {{0x00000000u}}},
      {{{0xFF000000u, 0x40FFFFFFu}}, 1, 1, {{0x9F333333u}}},
      // Halved on one axis only: already a box average (of one row here).
      {{{0xFF000000u, 0xFF646464u, 0xFFC8C8C8u, 0xFFFFFFFFu}}, 2, 1, {{0xFF323232u, 0xFFE3E3E3u}}},
      // Enlarged on the other axis at once: a box never holds less than one row.
      {{{0xFF000000u, 0xFF646464u, 0xFFC8C8C8u, 0xFFFFFFFFu}}, 2, 2,
       {{0xFF323232u, 0xFFE3E3E3u}, {0xFF323232u, 0xFFE3E3E3u}}},
  };
  for (const AreaCase& c : cases) {
    CImage source(static_cast<int>(c.source[0].size()), static_cast<int>(c.source.size()));
    WriteRows(source, c.source);
    CImage destination(c.width, c.height);
    ASSERT_EQ(ResampleImageAreaAverage(&destination, &source), 0);
    EXPECT_EQ(ReadRows<PixelARGB>(destination), c.expected);
  }
}

// Sums of colour x alpha over a 300 x 300 box pass 2^32; they must not wrap.
TEST(ResampleNavAreaAverage, LargeBoxesDoNotWrap) {
  CImage source(300, 300), destination(1, 1);
  WriteRows(source, PixelRows<PixelARGB>(300, std::vector<PixelARGB>(300, 0xFFFFFFFFu)));
  ASSERT_EQ(ResampleImageAreaAverage(&destination, &source), 0);
  EXPECT_EQ(ReadRows<PixelARGB>(destination)[0][0], 0xFFFFFFFFu);
}

// Enlarging: transparent neighbours give their weight to the alpha but not
// their colour.
TEST(ResampleNavAreaAverage, KeepsTransparentColoursFromBleeding) {
  CImage source(2, 1), destination(4, 1), plain(4, 1);
  WriteRows(source, PixelRows<PixelARGB>{{0xFFFF0000u, 0x000000FFu}});
  ASSERT_EQ(ResampleImageAreaAverage(&destination, &source), 0);
  EXPECT_EQ(ReadRows<PixelARGB>(destination)[0],
            (std::vector<PixelARGB>{0xFFFF0000u, 0xFFFF0000u, 0x80FF0000u, 0x000000FFu}));
  ASSERT_EQ(ResampleImage(&plain, &source, 0), 0);
  EXPECT_EQ(ReadRows<PixelARGB>(plain)[0][2], 0x8080007Fu);
}

// 8-bit stores sample exactly as the plain pixels do; box averages of both
// kinds of store likewise.
TEST(ResampleCompressed, MatchesThePlainSource) {
  struct Size {
    int width, height;
  };
  CImage8 plain8(20, 15), coded8(20, 15);
  CImage plain(20, 15), coded(20, 15);
  WriteRows(plain8, BandedRows<uint8_t>(20, 15, 5, 17));
  WriteRows(plain, BandedRows<PixelARGB>(20, 15, 0xFF000000u, 0x00070503u));
  ASSERT_TRUE(WriteCompressed(coded8, BandedRows<uint8_t>(20, 15, 5, 17)));
  ASSERT_TRUE(WriteCompressed(coded, BandedRows<PixelARGB>(20, 15, 0xFF000000u, 0x00070503u)));
  for (const Size size : {Size{7, 5}, Size{31, 40}, Size{9, 30}, Size{3, 2}}) {
    CImage8 fromPlain(size.width, size.height), fromCoded(size.width, size.height);
    ASSERT_EQ(ResampleImage(&fromPlain, &plain8, 0), 0);
    ASSERT_EQ(ResampleImage(&fromCoded, &coded8, 0), 0);
    EXPECT_EQ(ReadRows<uint8_t>(fromCoded), ReadRows<uint8_t>(fromPlain)) << size.width;

    CImNav8 boxPlain(&fromPlain), boxCoded(&fromCoded);
    const CImNav8 plainNav(&plain8);
    ASSERT_EQ(ShrinkNavBoxAverage(&boxPlain, &plainNav), 0);
    ASSERT_EQ(ShrinkCompressedBoxAverage(&boxCoded, &coded8), 0);
    EXPECT_EQ(ReadRows<uint8_t>(fromCoded), ReadRows<uint8_t>(fromPlain)) << size.width;

    CImage pixels(size.width, size.height), pixelsCoded(size.width, size.height);
    CImNav toPixels(&pixels), toPixelsCoded(&pixelsCoded);
    const CImNav plainPixels(&plain);
    ASSERT_EQ(ShrinkNavBoxAverage(&toPixels, &plainPixels), 0);
    ASSERT_EQ(ShrinkCompressedBoxAverage(&toPixelsCoded, &coded), 0);
    EXPECT_EQ(ReadRows<PixelARGB>(pixelsCoded), ReadRows<PixelARGB>(pixels)) << size.width;
  }
}

TEST(ResampleCompressed, ResamplesEvenAtEqualSize) {
  CImage coded(20, 15);
  const auto pixels = BandedRows<PixelARGB>(20, 15, 0x80000000u, 0x00070503u);
  ASSERT_TRUE(WriteCompressed(coded, pixels));
  CImage destination(20, 15);
  CImNav nav(&destination);
  ASSERT_EQ(ResampleCompressedBilinear(&nav, &coded, 1), 0);
  nav.Release();
  EXPECT_EQ(ReadRows<PixelARGB>(destination), pixels);  // every weight is 0
  // A 32-bit store into 8 bits: (R + G + B) / 3.
  CImage8 grey(20, 15);
  CImNav8 greyNav(&grey);
  ASSERT_EQ(ResampleCompressedBilinear(&greyNav, &coded, 0), 0);
  EXPECT_EQ(ReadRows<uint8_t>(grey)[14][19], (((pixels[14][19] >> 16) & 0xFF) +
                                              ((pixels[14][19] >> 8) & 0xFF) +
                                              (pixels[14][19] & 0xFF)) / 3);
}

TEST(ResampleCompressed, RefusesBadArguments) {
  CImage plain(20, 15), empty;
  CImage destination(4, 4);
  CImNav nav(&destination);
  EXPECT_EQ(ResampleCompressedBilinear(nullptr, &plain, 0), 6);
  EXPECT_EQ(ResampleCompressedBilinear(&nav, nullptr, 0), 6);
  EXPECT_EQ(ResampleCompressedBilinear(&nav, &empty, 0), 6);
  EXPECT_EQ(ResampleCompressedBilinear(&nav, &plain, 0), 6);  // not in run-length form
  EXPECT_EQ(ShrinkCompressedBoxAverage(&nav, &plain), 6);
  ASSERT_TRUE(WriteCompressed(plain, BandedRows<PixelARGB>(20, 15, 0xFF000000u, 0x00010101u)));
  EXPECT_EQ(ResampleImageAreaAverage(&destination, &plain), 6);
}

// A destination in run-length form is expanded for the work and coded again.
TEST(ResampleImage, RecompressesARunLengthDestination) {
  CImage destination(16, 12), source(32, 24);
  ASSERT_TRUE(WriteCompressed(destination, BandedRows<PixelARGB>(16, 12, 0xFF000000u, 0x00010101u)));
  PixelRows<PixelARGB> grey(24, std::vector<PixelARGB>(32, 0xFF404040u));
  WriteRows(source, grey);
  ASSERT_EQ(ResampleImage(&destination, &source, 1), 0);
  EXPECT_TRUE(destination.IsCompressed());
  ASSERT_EQ(destination.Decompress(), 0);
  EXPECT_EQ(ReadRows<PixelARGB>(destination),
            PixelRows<PixelARGB>(12, std::vector<PixelARGB>(16, 0xFF404040u)));
}

}  // namespace
