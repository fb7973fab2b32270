/*
 * Checks the 24-pixel widget overlay at single pixels: white colour channels, an alpha that falls
 * from row 2 to row 10 and is gone by row 22, a clear top left corner, and no image for size 3.
 */
#include "resources/grain/WidgetOverlay.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

uint32_t Alpha(uint32_t pixel) { return pixel >> 24; }

TEST(WidgetOverlay, IsAWhiteSheenFadingDownwards) {
  std::unique_ptr<CImage> overlay(MakeWidgetOverlay(24));
  ASSERT_TRUE(overlay);
  CImNav nav(overlay.get());
  EXPECT_EQ(nav.GetRow(2)[12] & 0x00FFFFFFu, 0x00FFFFFFu);
  EXPECT_GT(Alpha(nav.GetRow(2)[12]), Alpha(nav.GetRow(10)[12]));
  EXPECT_EQ(Alpha(nav.GetRow(22)[12]), 0u);
  EXPECT_EQ(Alpha(nav.GetRow(0)[0]), 0u);
  EXPECT_EQ(MakeWidgetOverlay(3), nullptr);
}

}  // namespace
