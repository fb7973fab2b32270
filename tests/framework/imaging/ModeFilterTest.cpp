#include <gtest/gtest.h>

#include <cstdint>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ModeFilter.h"
#include "tests/framework/imaging/PixelRows.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kNearBlack = 0xFF010000u;  // the same luminance bin as black
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;

PixelRows<uint32_t> Filtered(const PixelRows<uint32_t>& rows, int32_t side) {
  const int width = static_cast<int>(rows[0].size());
  const int height = static_cast<int>(rows.size());
  CImage source(width, height);
  CImage destination(width, height);
  WriteRows(source, rows);
  EXPECT_EQ(ModeFilterImages(&destination, &source, side), kResultSuccess);
  return ReadRows<uint32_t>(destination);
}

TEST(ModeFilter, LuminanceBins) {
  EXPECT_EQ(ModeFilterBin(kWhite), 255);
  EXPECT_EQ(ModeFilterBin(kBlack), 0);
  EXPECT_EQ(ModeFilterBin(kNearBlack), 0);
  EXPECT_EQ(ModeFilterBin(kGreen), 150);
  EXPECT_EQ(ModeFilterBin(kRed), 76);
}

TEST(ModeFilter, Answers) {
  CImage a(4, 4);
  CImage b(4, 4);
  CImage narrow(3, 4);
  CImage empty;
  CImage8 grey(4, 4);
  CImage8 grey2(4, 4);
  EXPECT_EQ(ModeFilterImages(nullptr, &a, 3), kResultBadParameter);
  EXPECT_EQ(ModeFilterImages(&a, &empty, 3), kResultBadParameter);
  EXPECT_EQ(ModeFilterImages(&a, &a, 3), kResultBadParameter);
  EXPECT_EQ(ModeFilterImages(&a, &narrow, 3), kResultBadParameter);
  EXPECT_EQ(ModeFilterImages(&grey, &grey2, 3), kResultOutOfMemory);
  const std::pair<int32_t, int> sides[] = {{1, kResultBadParameter},
                                           {2, kResultSuccess},
                                           {50, kResultSuccess},
                                           {51, kResultBadParameter},
                                           {-4, kResultBadParameter}};
  for (const auto& [side, expected] : sides) EXPECT_EQ(ModeFilterImages(&a, &b, side), expected);
  CImNav to(&a);
  CImNav invalid(&empty);
  EXPECT_EQ(ModeFilter(&to, &invalid, 3), kResultBadParameter);
  EXPECT_EQ(ModeFilter(nullptr, &to, 3), kResultBadParameter);
}

TEST(ModeFilter, WindowsAndTies) {
  // Side 2: the pixel with its left, upper and upper-left neighbours.
  const PixelRows<uint32_t> rows{
      {kWhite, kRed, kWhite}, {kRed, kGreen, kWhite}, {kWhite, kWhite, kWhite}};
  const PixelRows<uint32_t> two = Filtered(rows, 2);
  EXPECT_EQ(two[0][0], kWhite);
  EXPECT_EQ(two[1][1], kRed);    // white 1, red 2, green 1
  EXPECT_EQ(two[2][2], kWhite);  // green 1, white 3
  EXPECT_EQ(two[1][0], kWhite);  // white first, red reaches only 1

  // Two colours of one bin count as one; the pixel that last raised the best
  // count is written.
  const PixelRows<uint32_t> tie{{kBlack, kNearBlack}, {kRed, kRed}};
  EXPECT_EQ(Filtered(tie, 2)[1][1], kNearBlack);

  // Transparent pixels do not count; a window of them only gives 0.
  const PixelRows<uint32_t> clear{{0x00FFFFFFu, 0x00123456u}, {0x00FFFFFFu, kGreen}};
  const PixelRows<uint32_t> filtered = Filtered(clear, 2);
  EXPECT_EQ(filtered[0][0], 0u);
  EXPECT_EQ(filtered[0][1], 0u);
  EXPECT_EQ(filtered[1][1], kGreen);

  // An odd side is centred: side 3 smooths a lone pixel away.
  PixelRows<uint32_t> dot(5, std::vector<uint32_t>(5, kGreen));
  dot[2][2] = kRed;
  EXPECT_EQ(Filtered(dot, 3), PixelRows<uint32_t>(5, std::vector<uint32_t>(5, kGreen)));
}

}  // namespace
