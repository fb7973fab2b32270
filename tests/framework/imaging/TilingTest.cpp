/*
 * Checks that a small source image repeats across a larger destination, which source pixel modes 0
 * to 4 begin with, how values convert between element sizes, and which result codes come back.
 * Images are filled through WriteRows, tiled, and read back through ReadRows, so the expectations
 * compare plain values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Tiling.h"
#include "tests/framework/imaging/PixelRows.h"

namespace {

using Values = std::vector<uint8_t>;

TEST(TileIntoNav, StartsEachModeWhereTheFiguresSay) {
  struct Case {
    int mode;
    Values columns;  // a 4-wide source over 10
    Values rows;     // a 4-high source over 10
  };
  const Case cases[] = {
      {0, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
      {1, {1, 2, 3, 0, 1, 2, 3, 0, 1, 2}, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
      {2, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}, {1, 2, 3, 0, 1, 2, 3, 0, 1, 2}},
      {3, {1, 2, 3, 0, 1, 2, 3, 0, 1, 2}, {1, 2, 3, 0, 1, 2, 3, 0, 1, 2}},
      {4, {2, 3, 0, 1, 2, 3, 0, 1, 2, 3}, {2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
  };
  // Each pixel's value is its own index in the source, so a value read back names the source
  // column or row it came from. With 10 pixels over 4, mode 1 begins at column 1 and ends at 2,
  // while mode 4 begins at 2 and ends on the last pixel, 3.
  CImage8 wide(4, 1), high(1, 4);
  WriteRows(wide, PixelRows<uint8_t>{{0, 1, 2, 3}});
  WriteRows(high, PixelRows<uint8_t>{{0}, {1}, {2}, {3}});
  for (const Case& c : cases) {
    CImage8 row(10, 1), column(1, 10);
    ASSERT_EQ(TileImage(&row, &wide, c.mode), 0);
    ASSERT_EQ(TileImage(&column, &high, c.mode), 0);
    EXPECT_EQ(ReadRows<uint8_t>(row)[0], c.columns) << "mode " << c.mode;
    Values down;
    for (const auto& r : ReadRows<uint8_t>(column)) down.push_back(r[0]);
    EXPECT_EQ(down, c.rows) << "mode " << c.mode;
  }
}

// A destination that is a multiple of the source is one pixel short of
// aligning in modes 1 to 3.
TEST(TileIntoNav, ModeOneOnAMultipleStartsAtTheLastColumn) {
  CImage8 source(4, 1), destination(8, 1);
  WriteRows(source, PixelRows<uint8_t>{{0, 1, 2, 3}});
  ASSERT_EQ(TileImage(&destination, &source, 1), 0);
  EXPECT_EQ(ReadRows<uint8_t>(destination)[0], (Values{3, 0, 1, 2, 3, 0, 1, 2}));
}

TEST(TileIntoNav, ConvertsBetweenPixelsAndBytes) {
  CImage pixels(2, 1), pixelsOut(3, 1);
  CImage8 bytes(2, 1), bytesOut(3, 1);
  CImage16 words(3, 1);
  WriteRows(pixels, PixelRows<PixelARGB>{{0x80102030u, 0xFF0000FFu}});
  WriteRows(bytes, PixelRows<uint8_t>{{7, 200}});
  ASSERT_EQ(TileImage(&pixelsOut, &bytes, 0), 0);
  EXPECT_EQ(ReadRows<PixelARGB>(pixelsOut)[0],
            (std::vector<PixelARGB>{0xFF070707u, 0xFFC8C8C8u, 0xFF070707u}));
  ASSERT_EQ(TileImage(&bytesOut, &pixels, 0), 0);
  // A pixel becomes the mean of its three colours with alpha ignored: 0x80102030 gives (0x10 +
  // 0x20 + 0x30) / 3 = 0x20, and 0xFF0000FF gives 0xFF / 3 = 0x55.
  EXPECT_EQ(ReadRows<uint8_t>(bytesOut)[0], (Values{0x20, 0x55, 0x20}));
  // Other element sizes copy nothing and still succeed.
  ASSERT_EQ(TileImage(&words, &bytes, 0), 0);
  EXPECT_EQ(ReadRows<uint16_t>(words)[0], (std::vector<uint16_t>{0, 0, 0}));
}

TEST(TileIntoNav, Results) {
  CImage8 source(4, 1), destination(10, 1), empty(0, 0);
  CImage8 noPixels;
  CImNav8 in(&source), out(&destination), nothing(&empty), invalid(&noPixels);
  EXPECT_EQ(TileIntoNav(nullptr, &in, 0), 6);
  EXPECT_EQ(TileIntoNav(&out, &invalid, 0), 6);
  EXPECT_EQ(TileIntoNav(&out, &nothing, 0), 6);
  // An empty destination has nothing to fill and succeeds, while an empty source has no pixel to
  // repeat and fails with 6.
  EXPECT_EQ(TileIntoNav(&nothing, &in, 0), 0);
  EXPECT_EQ(TileIntoNav(&out, &in, 5), 6);
  EXPECT_EQ(TileIntoNav(&out, &in, -1), 6);
  EXPECT_EQ(TileImage(&destination, nullptr, 0), 6);
  EXPECT_EQ(TileImage(&destination, &noPixels, 0), 5);
}

}  // namespace
