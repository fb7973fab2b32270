#include <gtest/gtest.h>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RLE8.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/WidgetEffectFrisketShadow.h"

namespace {

// An image widget showing a w x h picture of the colour, the shadow under
// it.
struct SShadowedPicture {
  SShadowedPicture(int width, int height, PixelARGB colour) {
    auto* picture = new CImage(width, height);
    CImNav(picture).Fill(colour);
    owner.SetImage(picture, 1, 0);
    shadow = new CWidgetEffectFrisketShadow;
  }
  int Attach() { return owner.SetUnderEffect(shadow, 0, 0); }
  // The shadow mask's value, read at the point.
  int MaskAt(int x, int y) {
    auto* mask = const_cast<CRLE8*>(shadow->GetShadowMask());
    if (mask->SeekPixel(x, y)) return -1;
    return mask->Read();
  }

  CImWidget owner;
  CWidgetEffectFrisketShadow* shadow;
};

TEST(WidgetEffectFrisketShadowTest, TheMarginFollowsTheRadiusOfTheState) {
  struct SCase {
    float radius;
    int margin;
  };
  for (SCase c : {SCase{1.5f, 4}, {4.0f, 10}, {7.0f, 18}}) {
    SShadowedPicture p(20, 10, 0xFF808080u);
    p.shadow->SetBlurRadius(c.radius, 0);
    p.shadow->SetOffset({1, 1}, 0);
    ASSERT_EQ(p.Attach(), 0);
    EXPECT_EQ(p.shadow->GetMargin(), c.margin) << c.radius;
    EXPECT_EQ(p.shadow->GetRect(),
              tCRect(1 - c.margin, 1 - c.margin, 21 + c.margin, 11 + c.margin));
    EXPECT_EQ(p.shadow->GetShadowMask()->GetWidth(), 20 + 2 * c.margin);

    // Lifted, the lifted radius sets it and the mask is a quarter size.
    p.shadow->SetLiftedBlurRadius(c.radius, 0);
    p.shadow->SetLiftedOffset({3, 3}, 0);
    ASSERT_EQ(p.shadow->SetLifted(1, 0), 0);
    EXPECT_EQ(p.shadow->GetRect(),
              tCRect(3 - c.margin, 3 - c.margin, 23 + c.margin, 13 + c.margin));
    EXPECT_EQ(p.shadow->GetShadowMask()->GetWidth(), (20 + 2 * c.margin) / 4);
    EXPECT_EQ(p.shadow->GetShadowMask()->IsCoded(), 0);
  }
}

TEST(WidgetEffectFrisketShadowTest, RadiusZeroLeavesTheShapeSharp) {
  SShadowedPicture p(12, 12, 0xFF102030u);
  p.shadow->SetBlurRadius(0.0f, 0);
  p.shadow->SetOffset({0, 0}, 0);
  ASSERT_EQ(p.Attach(), 0);
  EXPECT_EQ(p.shadow->GetMargin(), 0);
  EXPECT_EQ(p.MaskAt(0, 0), 255);
  EXPECT_EQ(p.MaskAt(11, 11), 255);

  SShadowedPicture blurred(12, 12, 0xFF102030u);
  blurred.shadow->SetBlurRadius(1.5f, 0);
  ASSERT_EQ(blurred.Attach(), 0);
  // The picture's corner, at the margin, is soft.
  const int corner = blurred.MaskAt(4, 4);
  EXPECT_GT(corner, 0);
  EXPECT_LT(corner, 255);
  EXPECT_LT(blurred.MaskAt(0, 0), corner);
}

TEST(WidgetEffectFrisketShadowTest, OpaquePixelsShowThePictureAndClearOnesTheShadow) {
  SShadowedPicture p(16, 16, 0xFF3366CCu);
  {
    // A clear hole in the middle of the picture.
    CImNav nav(p.owner.GetImage());
    for (int y = 6; y < 10; ++y)
      for (int x = 6; x < 10; ++x) nav.GetRow(y)[x] = 0x00FFFFFFu;
  }
  p.shadow->SetBlurRadius(1.5f, 0);
  p.shadow->SetOffset({1, 1}, 0);
  ASSERT_EQ(p.Attach(), 0);
  CImage target(40, 40);
  CImNav(&target).Fill(0xFFFFFFFFu);
  // Target pixel (10, 10) is the owner's (0, 0).
  target.SetOrigin({10, 10});
  const tCRect area = p.shadow->GetRect();
  ASSERT_EQ(p.shadow->Draw(area, &target, p.shadow->GetOpacity()), 0);
  CImNav out(&target);
  auto at = [&](int x, int y) { return out.GetRow(y + 10)[x + 10]; };
  EXPECT_EQ(at(2, 2), 0xFF3366CCu);
  EXPECT_EQ(at(15, 0), 0xFF3366CCu);
  // The hole and the shadow beyond the picture darken the white below.
  EXPECT_LT(at(7, 7) & 0xFF, 0xFFu);
  EXPECT_EQ(at(7, 7) & 0xFF, (at(7, 7) >> 8) & 0xFF);
  EXPECT_LT(at(16, 16) & 0xFF, 0xFFu);
  EXPECT_EQ(at(-4, -4), 0xFFFFFFFFu);
  // The owner's own drawing is off: the effect draws the picture.
  EXPECT_EQ(p.owner.OnDraw({0, 0, 16, 16}, &target, 255), 0);
}

TEST(WidgetEffectFrisketShadowTest, ATinyPictureGivesAnEmptyLiftedShadow) {
  SShadowedPicture p(2, 2, 0xFF000000u);
  p.shadow->SetLiftedBlurRadius(4.0f, 0);
  ASSERT_EQ(p.Attach(), 0);
  ASSERT_EQ(p.shadow->SetLifted(1, 0), 0);
  const CRLE8* mask = p.shadow->GetShadowMask();
  ASSERT_GT(mask->GetSize(), 0);
  for (int i = 0; i < mask->GetSize(); ++i) EXPECT_EQ(mask->GetBuffer()[i], 0) << i;

  // A picture of some size has a lifted shadow under its middle.
  SShadowedPicture big(40, 40, 0xFF000000u);
  big.shadow->SetLiftedBlurRadius(4.0f, 0);
  ASSERT_EQ(big.Attach(), 0);
  ASSERT_EQ(big.shadow->SetLifted(1, 0), 0);
  EXPECT_GT(
      big.shadow->GetShadowMask()->GetBuffer()[7 * big.shadow->GetShadowMask()->GetWidth() + 7],
      200);
}

TEST(WidgetEffectFrisketShadowTest, SettingTheSameStateAgainRebuildsNothing) {
  SShadowedPicture p(20, 20, 0xFF808080u);
  ASSERT_EQ(p.Attach(), 0);
  const int builds = p.shadow->GetBuildCount();
  EXPECT_EQ(p.shadow->SetLifted(0, 0), 0);
  EXPECT_EQ(p.shadow->GetBuildCount(), builds);
  p.shadow->SetLifted(1, 0);
  EXPECT_EQ(p.shadow->GetBuildCount(), builds + 1);
  p.shadow->SetLifted(1, 0);
  EXPECT_EQ(p.shadow->GetBuildCount(), builds + 1);
  // The radius of the other state rebuilds nothing either.
  p.shadow->SetBlurRadius(2.0f, 0);
  EXPECT_EQ(p.shadow->GetBuildCount(), builds + 1);
  p.shadow->SetLifted(0, 0);
  EXPECT_EQ(p.shadow->GetBuildCount(), builds + 2);
}

TEST(WidgetEffectFrisketShadowTest, OtherOwnersAreLeftAlone) {
  CCoWidget plain;
  plain.SetSize(10, 10, 0);
  auto* shadow = new CWidgetEffectFrisketShadow;
  CImage picture(10, 10);
  ASSERT_EQ(plain.SetUnderEffect(shadow, 0, 0), 0);
  EXPECT_EQ(shadow->BuildFromImage(&picture), 0);
  EXPECT_EQ(shadow->GetShadowMask(), nullptr);
  EXPECT_EQ(shadow->Draw({0, 0, 10, 10}, &picture, 255), 0);
}

}  // namespace
