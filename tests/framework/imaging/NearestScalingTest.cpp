/*
 * Checks nearest-neighbour scaling by writing known pixel rows into images, scaling them and
 * reading the result back. Small cases pin down which source pixel is taken, and others cover
 * large sides, changes of pixel size and refused arguments. The last test scales the same picture
 * from plain and run-length storage and expects equal pixels, so the plain path serves as the
 * reference for the coded one.
 */
#include "framework/imaging/NearestScaling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "tests/framework/imaging/PixelRows.h"

namespace {

// One scaling along a single axis. The list holds destinationSide entries and is used for rows as
// well as columns.
struct NearestCase {
  int sourceSide;
  int destinationSide;
  std::vector<int> columns;  // the source column each destination pixel takes
};

// Rows and columns follow the same steps: (side x 65536) / side, truncated.
TEST(NearestScaling, TakesTheSourcePixelAtEachStep) {
  // Positions start at 0 with no half-pixel offset. For 7 to 3 the step is 152917, so the
  // positions 0, 152917 and 305834 shift down to columns 0, 2 and 4.
  const NearestCase cases[] = {
      {3, 2, {0, 1}},        // sx = 98304
      {2, 3, {0, 0, 1}},     // sx = 43690
      {5, 2, {0, 2}},
      {1, 4, {0, 0, 0, 0}},
      {7, 3, {0, 2, 4}},
  };
  for (const NearestCase& c : cases) {
    // Images one pixel high or wide test one axis at a time.
    CImage8 row(c.sourceSide, 1), column(1, c.sourceSide);
    std::vector<uint8_t> values(c.sourceSide);
    PixelRows<uint8_t> columnRows;
    for (int i = 0; i < c.sourceSide; ++i) {
      // Distinct values let a wrong source index show up: index 2 is stored as 21.
      values[i] = static_cast<uint8_t>(10 * i + 1);
      columnRows.push_back({values[i]});
    }
    WriteRows(row, PixelRows<uint8_t>{values});
    WriteRows(column, columnRows);
    std::vector<uint8_t> expected;
    for (int x : c.columns) expected.push_back(values[x]);

    CImage8 wide(c.destinationSide, 1), tall(1, c.destinationSide);
    ASSERT_EQ(ScaleImageNearest(&wide, &row), 0);
    ASSERT_EQ(ScaleImageNearest(&tall, &column), 0);
    EXPECT_EQ(ReadRows<uint8_t>(wide)[0], expected) << c.sourceSide << " to " << c.destinationSide;
    std::vector<uint8_t> down;
    for (const auto& r : ReadRows<uint8_t>(tall)) down.push_back(r[0]);
    EXPECT_EQ(down, expected) << c.sourceSide << " to " << c.destinationSide;
  }
}

// Steps are kept wide enough for sides whose 16.16 step passes 32 bits.
TEST(NearestScaling, ScalesSidesBeyond32767) {
  // 40000 * 65536 is 2621440000, beyond a signed 32-bit integer. Halved, it is a step of exactly
  // 20000 pixels, so the second destination pixel must hit the marked one.
  CImage8 source(40000, 1), destination(2, 1);
  PixelRows<uint8_t> values(1, std::vector<uint8_t>(40000, 5));
  values[0][20000] = 77;
  WriteRows(source, values);
  ASSERT_EQ(ScaleImageNearest(&destination, &source), 0);
  EXPECT_EQ(ReadRows<uint8_t>(destination)[0], (std::vector<uint8_t>{5, 77}));
}

TEST(NearestScaling, ConvertsElementSizes) {
  CImage source(2, 1);
  // The first pixel has channels 10, 20 and 31 and is expected as grey 20; its alpha of 0x80 does
  // not darken the result.
  WriteRows(source, PixelRows<PixelARGB>{{0x800A141Fu, 0xFFFFFFFFu}});
  CImage8 grey(4, 1);
  ASSERT_EQ(ScaleImageNearest(&grey, &source), 0);
  EXPECT_EQ(ReadRows<uint8_t>(grey)[0], (std::vector<uint8_t>{20, 20, 255, 255}));
  // Scaling 4 by 1 down to 1 by 2 takes source column 0 for both rows. Grey 20 comes back as 0x14
  // in each colour channel with full alpha.
  CImage colour(1, 2);
  ASSERT_EQ(ScaleImageNearest(&colour, &grey), 0);
  EXPECT_EQ(ReadRows<PixelARGB>(colour), (PixelRows<PixelARGB>{{0xFF141414u}, {0xFF141414u}}));
}

TEST(NearestScaling, RefusesBadArguments) {
  CImage image(4, 4), empty;
  CImage16 words(4, 4);
  CImNav nav(&image);
  const tCRect none{0, 0, 0, 4};
  const CImNav emptySource(&image, &none);
  CImage24 wide;
  ASSERT_EQ(wide.Allocate(2, 2), 0);
  const CImNavBase nav24(&wide);
  EXPECT_EQ(ScaleNavNearest(nullptr, &nav), 6);
  EXPECT_EQ(ScaleNavNearest(&nav, nullptr), 6);
  EXPECT_EQ(ScaleNavNearest(&nav, &emptySource), 6);  // nothing to sample
  EXPECT_EQ(ScaleNavNearest(&nav, &nav24), 6);        // no conversion for 3 bytes
  // An image without pixels answers 5 on either side, unlike the missing or empty navigators
  // above, which answer 6.
  EXPECT_EQ(ScaleImageNearest(&empty, &image), 5);
  EXPECT_EQ(ScaleImageNearest(&image, &empty), 5);
  EXPECT_EQ(ScaleCompressedNearest(&nav, &image), 6);  // not in run-length form
  EXPECT_EQ(ScaleCompressedNearest(&nav, nullptr), 6);
  EXPECT_EQ(ScaleImageNearest(&image, &words), 0);  // 16 bits convert like a copy
}

// Reading the run-length form forward gives what the plain pixels give.
TEST(NearestScaling, RunLengthSourcesScaleLikePlainOnes) {
  struct Size {
    int width, height;
  };
  CImage plain(16, 12), coded(16, 12);
  CImage8 plain8(16, 12), coded8(16, 12);
  WriteRows(plain, BandedRows<PixelARGB>(16, 12, 0xFF000000u, 0x00050301u));
  WriteRows(plain8, BandedRows<uint8_t>(16, 12, 3, 9));
  // Asserted, because without coded pixels the comparisons below would say nothing about the
  // run-length reader.
  ASSERT_TRUE(WriteCompressed(coded, BandedRows<PixelARGB>(16, 12, 0xFF000000u, 0x00050301u)));
  ASSERT_TRUE(WriteCompressed(coded8, BandedRows<uint8_t>(16, 12, 3, 9)));
  // The sizes make a forward reader copy one to one, skip pixels and rows (5 by 7), repeat them
  // (33 by 13), stop after the first pixel (1 by 1), and repeat rows at an unchanged width (16 by
  // 25).
  for (const Size size : {Size{16, 12}, Size{5, 7}, Size{33, 13}, Size{1, 1}, Size{16, 25}}) {
    CImage fromPlain(size.width, size.height), fromCoded(size.width, size.height);
    ASSERT_EQ(ScaleImageNearest(&fromPlain, &plain), 0);
    ASSERT_EQ(ScaleImageNearest(&fromCoded, &coded), 0);
    EXPECT_EQ(ReadRows<PixelARGB>(fromCoded), ReadRows<PixelARGB>(fromPlain)) << size.width;
    CImage8 grey(size.width, size.height), greyCoded(size.width, size.height);
    ASSERT_EQ(ScaleImageNearest(&grey, &plain8), 0);
    ASSERT_EQ(ScaleImageNearest(&greyCoded, &coded8), 0);
    EXPECT_EQ(ReadRows<uint8_t>(greyCoded), ReadRows<uint8_t>(grey)) << size.width;
  }
}

}  // namespace
