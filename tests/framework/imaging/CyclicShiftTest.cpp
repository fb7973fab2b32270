/*
 * Checks CyclicShiftNav, which moves the pixels under a navigator by an offset and brings those
 * pushed out at one side back in at the other. Small pictures worked by hand fix the direction, a
 * computed destination covers large and extreme offsets, and a part rectangle shows that pixels
 * outside it stay. The last test pins the return codes and the untouched image after a failed
 * allocation.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "framework/base/MemHooks.h"
#include "framework/imaging/CyclicShift.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "tests/framework/imaging/PixelRows.h"

namespace {

TEST(CyclicShiftNav, MovesRowsAndColumnsWithWrapAround) {
  struct Case {
    PixelRows<uint8_t> before;
    tCPoint offset;
    PixelRows<uint8_t> after;
  };
  // Positive x moves right and positive y moves down. In a row of four, 3 and -1 give the same
  // result.
  const Case cases[] = {
      {{{1, 2, 3, 4}}, {1, 0}, {{4, 1, 2, 3}}},
      {{{1, 2, 3, 4}}, {-1, 0}, {{2, 3, 4, 1}}},
      {{{1, 2, 3, 4}}, {4, 0}, {{1, 2, 3, 4}}},
      {{{1, 2, 3, 4}}, {3, 0}, {{2, 3, 4, 1}}},
      {{{'A'}, {'B'}, {'C'}}, {0, 1}, {{'C'}, {'A'}, {'B'}}},
      {{{'A'}, {'B'}, {'C'}}, {0, -1}, {{'B'}, {'C'}, {'A'}}},
      {{{1, 2}, {3, 4}}, {1, 1}, {{4, 3}, {2, 1}}},
  };
  for (const Case& c : cases) {
    CImage8 image(static_cast<int>(c.before[0].size()), static_cast<int>(c.before.size()));
    WriteRows(image, c.before);
    CImNav8 nav(&image);
    ASSERT_EQ(CyclicShiftNav(&nav, c.offset), 0);
    EXPECT_EQ(ReadRows<uint8_t>(image), c.after) << c.offset.x << ", " << c.offset.y;
  }
}

// Row counts with common factors give several cycles of rows.
TEST(CyclicShiftNav, EveryPixelLandsWhereTheOffsetSays) {
  const tCPoint offsets[] = {{0, 2},      {0, 3}, {2, 4}, {-7, 9}, {13, -5}, {INT_MIN, INT_MIN},
                             {INT_MAX, 1}};
  for (const tCPoint offset : offsets) {
    CImage image(5, 6);
    PixelRows<PixelARGB> before(6, std::vector<PixelARGB>(5));
    for (int y = 0; y < 6; ++y) {
      // The top byte holds the row plus one and the low byte the column, so a misplaced pixel
      // names its origin.
      for (int x = 0; x < 5; ++x) before[y][x] = static_cast<PixelARGB>(0x01000000 * (y + 1) + x);
    }
    WriteRows(image, before);
    CImNav nav(&image);
    ASSERT_EQ(CyclicShiftNav(&nav, offset), 0);
    const auto after = ReadRows<PixelARGB>(image);
    // C++ remainders keep the sign of the dividend, hence the second addition: INT_MIN % 6 is -2,
    // which becomes 4. The sums are 64-bit because 1 + INT_MAX does not fit an int.
    const auto wrap = [](int64_t v, int n) { return static_cast<int>(((v % n) + n) % n); };
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(after[wrap(int64_t{y} + offset.y, 6)][wrap(int64_t{x} + offset.x, 5)],
                  before[y][x])
            << offset.x << ", " << offset.y << " at " << x << ", " << y;
      }
    }
  }
}

TEST(CyclicShiftNav, WorksOnARectangleOnly) {
  CImage8 image(4, 3);
  WriteRows(image, PixelRows<uint8_t>{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
  // Columns 1 and 2 of all three rows, as right and bottom are exclusive.
  const tCRect middle{1, 0, 3, 3};
  CImNav8 nav(&image, &middle);
  ASSERT_EQ(CyclicShiftNav(&nav, {1, 1}), 0);
  EXPECT_EQ(ReadRows<uint8_t>(image),
            (PixelRows<uint8_t>{{1, 11, 10, 4}, {5, 3, 2, 8}, {9, 7, 6, 12}}));
}

TEST(CyclicShiftNav, FailsCleanly) {
  CImage8 image(3, 3), empty(0, 3), noPixels;
  WriteRows(image, PixelRows<uint8_t>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  CImNav8 nav(&image), emptyNav(&empty), invalid(&noPixels);
  EXPECT_EQ(CyclicShiftNav(nullptr, {1, 1}), 6);
  EXPECT_EQ(CyclicShiftNav(&emptyNav, {1, 1}), 6);
  EXPECT_EQ(CyclicShiftNav(&invalid, {1, 1}), 6);

  // The hooks are global, so they are put back before the checks run.
  const tCMemHooks saved = gMemHooks;
  gMemHooks.allocate = [](size_t) -> void* { return nullptr; };
  const int result = CyclicShiftNav(&nav, {1, 1});
  gMemHooks = saved;
  EXPECT_EQ(result, 5);
  EXPECT_EQ(ReadRows<uint8_t>(image), (PixelRows<uint8_t>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
}

}  // namespace
