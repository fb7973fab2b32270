/*
 * Draws the dial's background and its plus and minus signs at small sizes and samples single
 * pixels, reading the top byte as alpha, so no stored reference picture is needed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "resources/grain/DialPictures.h"

namespace {

TEST(DialPictures, TheBackgroundIsAHalfDiscOnTheBottomEdgeWithClearCorners) {
  std::unique_ptr<CImage> dial(MakeDialBackground(70, 38));
  ASSERT_TRUE(dial);
  CImNav nav(dial.get());
  // Row 37 is the last of 38 and column 35 the middle of 70: the centre of the disc's flat base.
  EXPECT_EQ(nav.GetRow(37)[35] >> 24, 255u);
  EXPECT_EQ(nav.GetRow(10)[35] >> 24, 255u);
  EXPECT_EQ(nav.GetRow(0)[0] >> 24, 0u);
  EXPECT_EQ(nav.GetRow(0)[69] >> 24, 0u);
  // The rim is lighter than the plate inside it.
  EXPECT_GT(nav.GetRow(37)[1] & 0xFFu, nav.GetRow(37)[35] & 0xFFu);
  // One side too small is enough for null, even when the other is fine.
  EXPECT_EQ(MakeDialBackground(7, 38), nullptr);
  EXPECT_EQ(MakeDialBackground(70, 3), nullptr);
}

TEST(DialPictures, TheSignsDifferOnlyInTheUprightStroke) {
  std::unique_ptr<CImage> plus(MakeDialSign(12, false));
  std::unique_ptr<CImage> minus(MakeDialSign(12, true));
  ASSERT_TRUE(plus && minus);
  CImNav plusNav(plus.get());
  CImNav minusNav(minus.get());
  // Both have the crossing stroke; only the plus the upright one.
  EXPECT_EQ(plusNav.GetRow(6)[3], minusNav.GetRow(6)[3]);
  // Row 3 at column 6 lies above the middle of the 12-pixel sign, clear of the crossing stroke.
  EXPECT_NE(plusNav.GetRow(3)[6], minusNav.GetRow(3)[6]);
  EXPECT_EQ(plusNav.GetRow(0)[0] >> 24, 0u);
  EXPECT_EQ(MakeDialSign(4, false), nullptr);
}

}  // namespace
