/*
 * Checks the fade tables of a soft shadow and the widget that draws with them. A profile holds one
 * strength per column or row, 1 where solid and falling as a Gaussian towards each soft end. The
 * widget keeps a column and a row profile, marks them dirty when a setting changes, and rebuilds
 * them on drawing or on request. A negative radius selects an automatic fade over the whole side.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ShadWidget.h"
#include "framework/widgets/ShadowProfile.h"

namespace {

std::vector<float> Profile(int count, bool fadeNear, bool fadeFar, float radius) {
  // No strength is negative, so an entry that the builder skipped stands out as -1.
  std::vector<float> entries(count, -1.0f);
  BuildShadowProfile(entries.data(), count, fadeNear, fadeFar, radius);
  return entries;
}

TEST(ShadowProfileTest, ARadiusFadesOverThreeAndAHalfRadii) {
  // Radius 2.0, far end only, 20 entries: m = 7.
  const std::vector<float> far = Profile(20, false, true, 2.0f);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(far[i], 1.0f) << i;
  // Step k has the exponent k * k / (2 * 2 * 2), so the last one is 36 / 8 = 4.5. The ramp is the
  // last 3.5 * 2 = 7 entries, and its step 0 still has full strength.
  const float exponents[] = {0, 0.125f, 0.5f, 1.125f, 2, 3.125f, 4.5f};
  for (int k = 0; k < 7; ++k) EXPECT_FLOAT_EQ(far[13 + k], std::exp(-exponents[k])) << k;
  // The near end is the mirror.
  const std::vector<float> near = Profile(20, true, false, 2.0f);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(near[i], far[19 - i]) << i;
  // Both ends, 5 entries: m = 3, the middle entry step 0 from both sides.
  const std::vector<float> both = Profile(5, true, true, 2.0f);
  EXPECT_FLOAT_EQ(both[0], std::exp(-0.5f));
  EXPECT_FLOAT_EQ(both[1], std::exp(-0.125f));
  EXPECT_EQ(both[2], 1.0f);
  EXPECT_FLOAT_EQ(both[3], std::exp(-0.125f));
  EXPECT_FLOAT_EQ(both[4], std::exp(-0.5f));
}

TEST(ShadowProfileTest, HardEdgesAndNoSoftSideStaySolid) {
  // Radius 0.1: R = 0.35 rounds to no ramp at all.
  EXPECT_EQ(Profile(6, true, true, 0.1f), std::vector<float>(6, 1.0f));
  EXPECT_EQ(Profile(6, false, false, -1.0f), std::vector<float>(6, 1.0f));
  // NaN is not taken for the automatic fade that a negative radius selects; even with both ends
  // soft, it gives a solid profile.
  EXPECT_EQ(Profile(6, true, true, std::nanf("")), std::vector<float>(6, 1.0f));
}

TEST(ShadowProfileTest, TheAutomaticFadeSpansTheWholeSide) {
  const std::vector<float> far = Profile(8, false, true, -1.0f);
  EXPECT_EQ(far[0], 1.0f);
  // The far end lies 3.5 deviations out, and 3.5 * 3.5 / 2 = 6.125, whatever the length. With both
  // ends soft, each half of the nine entries makes that fall in four steps.
  EXPECT_FLOAT_EQ(far[7], std::exp(-6.125f));
  const std::vector<float> both = Profile(9, true, true, -1.0f);
  EXPECT_EQ(both[4], 1.0f);
  EXPECT_FLOAT_EQ(both[0], std::exp(-6.125f));
  EXPECT_FLOAT_EQ(both[8], std::exp(-6.125f));
  // One pixel long: no length to divide, so solid.
  for (bool fadeNear : {false, true})
    EXPECT_EQ(Profile(1, fadeNear, true, -1.0f), std::vector<float>(1, 1.0f));
}

TEST(ShadWidgetTest, WithoutSoftSidesItIsAFlatRectangleAtTheOpacity) {
  CShadWidget widget;
  EXPECT_EQ(widget.GetTypeCode(), 0x73687767);
  EXPECT_EQ(widget.GetColour(), 0xFF000000u);
  EXPECT_EQ(widget.GetSides(), CShadWidget::kBottom);
  ASSERT_EQ(widget.SetSize(4, 3, 0), 0);
  // The colour has an alpha of 0 and still shows: only the opacity of 128 passed to the draw
  // counts, which gives red 128 and leaves blue 127.
  ASSERT_EQ(widget.SetColour(0x00FF0000, 0), 0);
  ASSERT_EQ(widget.SetSides(0, 0), 0);
  CImage target(4, 3);
  CImNav(&target).Fill(0xFF0000FF);
  ASSERT_EQ(widget.DrawContent({0, 0, 4, 3}, &target, 128), 0);
  CImNav nav(&target);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(nav.GetRow(y)[x], 0xFF80007Fu) << x << "," << y;
}

TEST(ShadWidgetTest, TheBottomFadesAndChangesRebuildTheProfiles) {
  CShadWidget widget;
  ASSERT_EQ(widget.SetSize(2, 8, 0), 0);
  CImage target(2, 8);
  CImNav(&target).Fill(0xFFFFFFFF);
  ASSERT_EQ(widget.DrawContent({0, 0, 2, 8}, &target, 255), 0);
  // Drawing rebuilt the profiles on its own and cleared the flag.
  EXPECT_EQ(widget.IsDirty(), 0);
  CImNav nav(&target);
  // Full strength at the top, exp(-6.125) * 255 = 0.56, rounded to 1, at the bottom.
  EXPECT_EQ(nav.GetRow(0)[0], 0xFF000000u);
  // An alpha of 1 of black takes one step off white, 0xFF to 0xFE.
  EXPECT_EQ(nav.GetRow(7)[1], 0xFFFEFEFEu);
  nav.Release();
  ASSERT_EQ(widget.AddSides(CShadWidget::kLeft, 0), 0);
  EXPECT_EQ(widget.IsDirty(), 1);
  ASSERT_EQ(widget.UpdateProfiles(), 0);
  EXPECT_FLOAT_EQ(widget.GetColumnProfile()[0], std::exp(-6.125f));
  ASSERT_EQ(widget.RemoveSides(CShadWidget::kLeft | CShadWidget::kBottom, 0), 0);
  // With radius 2 the last row would fade if the bottom were still soft, so the 1 below proves
  // that the removal took effect.
  ASSERT_EQ(widget.SetRadius(2.0f, 0), 0);
  EXPECT_EQ(widget.GetRadius(), 2.0f);
  ASSERT_EQ(widget.UpdateProfiles(), 0);
  EXPECT_EQ(widget.GetRowProfile()[7], 1.0f);
}

TEST(ShadWidgetTest, AnEmptyWidgetDrawsNothingAndStaysDirty) {
  CShadWidget widget;
  ASSERT_EQ(widget.SetSize(0, 5, 0), 0);
  CImage target(2, 5);
  CImNav(&target).Fill(0xFFFFFFFF);
  ASSERT_EQ(widget.DrawContent({0, 0, 2, 5}, &target, 255), 0);
  // With no width there is no column profile to build, so the draw answers 0, leaves the target
  // white and keeps the flag set.
  EXPECT_EQ(widget.IsDirty(), 1);
  EXPECT_EQ(CImNav(&target).GetRow(0)[0], 0xFFFFFFFFu);
}

}  // namespace
