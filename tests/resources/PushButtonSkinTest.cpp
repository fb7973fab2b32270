#include <gtest/gtest.h>

#include <memory>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "resources/grain/PushButtonSkin.h"

namespace {

uint32_t Alpha(uint32_t pixel) { return pixel >> 24; }
uint32_t Level(uint32_t pixel) { return pixel & 0xFFu; }

TEST(PushButtonSkin, IsARoundedBarLitFromAbove) {
  std::unique_ptr<CImage> skin(MakePushButtonSkin(72, 24, false));
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->GetWidth(), 72);
  EXPECT_EQ(skin->GetHeight(), 24);
  CImNav nav(skin.get());
  // The corners let the panel through; the body is opaque.
  EXPECT_EQ(Alpha(nav.GetRow(0)[0]), 0u);
  EXPECT_EQ(Alpha(nav.GetRow(23)[71]), 0u);
  EXPECT_EQ(Alpha(nav.GetRow(12)[36]), 255u);
  // Light at the top, darker at the bottom, a dark outline along the edge.
  EXPECT_GT(Level(nav.GetRow(3)[36]), Level(nav.GetRow(20)[36]));
  EXPECT_LT(Level(nav.GetRow(0)[36]), Level(nav.GetRow(3)[36]));
  // Grey: the glow over it brings the colour.
  const uint32_t middle = nav.GetRow(12)[36];
  EXPECT_EQ((middle >> 16) & 0xFFu, Level(middle));
  EXPECT_EQ((middle >> 8) & 0xFFu, Level(middle));
}

TEST(PushButtonSkin, TheAlternativeIsDarkerAndTinySidesMakeNone) {
  std::unique_ptr<CImage> light(MakePushButtonSkin(120, 40, false));
  std::unique_ptr<CImage> dark(MakePushButtonSkin(120, 40, true));
  ASSERT_TRUE(light && dark);
  CImNav lightPixels(light.get());
  CImNav darkPixels(dark.get());
  EXPECT_LT(Level(darkPixels.GetRow(20)[60]), Level(lightPixels.GetRow(20)[60]));
  EXPECT_EQ(MakePushButtonSkin(3, 24, false), nullptr);
  EXPECT_EQ(MakePushButtonSkin(72, 0, false), nullptr);
}

}  // namespace
