/*
 * Checks a 90 x 30 mask at its middle, near its top edge and at two opposite corners, which must
 * be nearly empty; a width of 3 or a height of 0 gives none.
 */
#include "resources/grain/TextEditSkin.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

TEST(TextEditSkin, IsARoundedFieldFullInsideWithSoftCorners) {
  std::unique_ptr<CImage8> skin(MakeTextEditSkin(90, 30));
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->GetWidth(), 90);
  EXPECT_EQ(skin->GetHeight(), 30);
  CImNav8 nav(skin.get());
  EXPECT_EQ(nav.GetRow(15)[45], 255);
  EXPECT_EQ(nav.GetRow(3)[45], 255);
  EXPECT_LT(nav.GetRow(0)[0], 64);
  EXPECT_LT(nav.GetRow(29)[89], 64);
  EXPECT_EQ(MakeTextEditSkin(3, 24), nullptr);
  EXPECT_EQ(MakeTextEditSkin(72, 0), nullptr);
}

}  // namespace
