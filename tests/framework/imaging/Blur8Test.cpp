/*
 * Checks the 8-bit blur on raw bytes and on an image: one bright value on zeros shows how far and
 * how strongly a radius spreads, and a constant image shows that the edges neither darken nor
 * brighten.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/imaging/Blur8.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

std::vector<uint8_t> Spot(int side) {
  std::vector<uint8_t> values(static_cast<size_t>(side * side), 0);
  // An odd side has a true centre: 9 gives 4 * 9 + 4 = 40.
  values[static_cast<size_t>(side / 2 * side + side / 2)] = 255;
  return values;
}

TEST(Blur8Test, SmallRadiiActAsTheirSoftenedValueAndZeroLeavesTheValues) {
  std::vector<uint8_t> zero = Spot(9);
  ASSERT_EQ(BlurBytes8(zero.data(), 9, 9, 9, 0.0f), 1);
  EXPECT_EQ(zero, Spot(9));

  // 0.5 blurs as 0.75: one pass at stride 1 whose neighbours weigh
  // (log2(0.75) + 1) / 4 each, rows then columns.
  std::vector<uint8_t> half = Spot(9);
  BlurBytes8(half.data(), 9, 9, 9, 0.5f);
  // The centre weighs about 0.708, so 255 becomes 180 after the rows and 127 after the columns; a
  // diagonal neighbour goes 255, 37, 5.
  EXPECT_EQ(half[4 * 9 + 4], 127);
  EXPECT_EQ(half[4 * 9 + 5], 26);
  EXPECT_EQ(half[3 * 9 + 4], 26);
  EXPECT_EQ(half[3 * 9 + 5], 5);
  EXPECT_EQ(half[2 * 9 + 4], 0);
}

TEST(Blur8Test, AWiderRadiusSpreadsFurtherAndKeepsAFlatFieldFlat) {
  std::vector<uint8_t> narrow = Spot(33), wide = Spot(33);
  BlurBytes8(narrow.data(), 33, 33, 33, 1.5f);
  BlurBytes8(wide.data(), 33, 33, 33, 6.0f);
  EXPECT_EQ(narrow[16 * 33 + 16 + 8], 0);
  EXPECT_GT(wide[16 * 33 + 16 + 4], 0);
  EXPECT_GT(narrow[16 * 33 + 16], wide[16 * 33 + 16]);

  // Every neighbour beyond the ends is the end itself.
  CImage8 flat(17, 5);
  CImNav8(&flat).Fill(90);
  ASSERT_EQ(BlurImage8(&flat, 7.0f), 1);
  CImNav8 nav(&flat);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 17; ++x) EXPECT_EQ(nav.GetRow(y)[x], 90);

  // A 32-bit image is refused with 0.
  CImage other(4, 4);
  EXPECT_EQ(BlurImage8(&other, 2.0f), 0);
}

}  // namespace
