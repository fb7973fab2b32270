#include <gtest/gtest.h>

#include <cstdint>

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RoundedRectFill.h"
#include "tests/framework/imaging/PixelRows.h"

namespace {

constexpr uint32_t kColour = 0xFF336699u;

TEST(RoundedRectFill, Answers) {
  CImage8 empty;
  EXPECT_EQ(FillRoundedRect(nullptr, 3.0f, kColour, 15, 1.0f), kResultBadParameter);
  EXPECT_EQ(FillRoundedRect(&empty, 3.0f, kColour, 15, 1.0f), kResultBadParameter);
  EXPECT_EQ(FillRoundedRectNav(nullptr, 3.0f, kColour, 15, 1.0f), kResultBadParameter);
  CImage16 other(4, 4);
  WriteRows(other, PixelRows<uint16_t>(4, std::vector<uint16_t>(4, 7)));
  EXPECT_EQ(FillRoundedRect(&other, 3.0f, kColour, 15, 1.0f), kResultSuccess);
  EXPECT_EQ(ReadRows<uint16_t>(other)[1][1], 7);  // other depths are not written
}

TEST(RoundedRectFill, WithoutCornersARectangleWithColumnMargins) {
  CImage8 mask(10, 4);
  ASSERT_EQ(FillRoundedRect(&mask, 3.0f, kColour, 0, 1.5f), kResultSuccess);
  const std::vector<uint8_t> faded{0, 128, 255, 255, 255, 255, 255, 255, 128, 0};
  EXPECT_EQ(ReadRows<uint8_t>(mask), PixelRows<uint8_t>(4, faded));

  CImage image(10, 4);
  ASSERT_EQ(FillRoundedRect(&image, 3.0f, kColour, 0, 1.5f), kResultSuccess);
  const PixelRows<uint32_t> pixels = ReadRows<uint32_t>(image);
  EXPECT_EQ(pixels[2][0], 0x00336699u);
  EXPECT_EQ(pixels[2][1], 0x7F336699u);  // (255 x round(0.5 x 2^24)) >> 24
  EXPECT_EQ(pixels[2][5], kColour);

  ASSERT_EQ(FillRoundedRect(&mask, 3.0f, 0x80000000u, 0, 0.0f), kResultSuccess);
  EXPECT_EQ(ReadRows<uint8_t>(mask), PixelRows<uint8_t>(4, std::vector<uint8_t>(10, 0x80)));
}

TEST(RoundedRectFill, RoundedCorners) {
  CImage8 mask(12, 12);
  ASSERT_EQ(FillRoundedRect(&mask, 3.0f, kColour, kRoundedCornerTopLeft, 0.0f), kResultSuccess);
  const PixelRows<uint8_t> rows = ReadRows<uint8_t>(mask);
  EXPECT_EQ(rows[0][0], 0);    // farther than radius + 1 from the centre (3, 3)
  EXPECT_EQ(rows[1][1], 255);  // within the radius
  EXPECT_EQ(rows[3][0], 255);
  EXPECT_GT(rows[1][0], 0);  // between radius and radius + 1: fades
  EXPECT_LT(rows[1][0], 255);
  EXPECT_EQ(rows[1][0], rows[0][1]);
  EXPECT_EQ(rows[0][11], 255);  // corners without their flag stay square
  EXPECT_EQ(rows[11][0], 255);

  // A margin fades the corner rows as well; radius 0 with the top-left flag
  // clears what lies farther than 1 from (m, m) on its side.
  CImage image(8, 8);
  ASSERT_EQ(FillRoundedRect(&image, 0.0f, kColour, kRoundedCornerTopLeft, 0.0f), kResultSuccess);
  const PixelRows<uint32_t> square = ReadRows<uint32_t>(image);
  EXPECT_EQ(square[0][0], kColour);
  EXPECT_EQ(square[1][0], 0x00336699u);  // coverage 0 at distance 1
  EXPECT_EQ(square[1][1], kColour);
  CImage wide(12, 12);
  ASSERT_EQ(FillRoundedRect(&wide, 2.0f, kColour, 15, 1.5f), kResultSuccess);
  const PixelRows<uint32_t> soft = ReadRows<uint32_t>(wide);
  EXPECT_EQ(soft[0][5] >> 24, 0u);
  EXPECT_EQ(soft[1][5] >> 24, 0x80u);  // coverage 0.5: ((128 + 1) x 0xFF3366) >> 24
  EXPECT_EQ(soft[4][4], kColour);
  EXPECT_EQ(soft[0][0], 0u);  // beyond the rounded corner
}

}  // namespace
