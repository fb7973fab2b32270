/*
 * Samples a 64 x 64 map along its diagonal and expects the values to fall from the upper left
 * through the middle to the lower right corner; a side of 1 gives no map.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "resources/grain/ReflectionMap.h"

namespace {

TEST(ReflectionMap, IsBrightTowardTheMainLightAndDarkAwayFromIt) {
  std::unique_ptr<CImage8> map(MakeReflectionMap(64));
  ASSERT_TRUE(map);
  CImNav8 pixels(map.get());
  const int towardLight = pixels.GetRow(15)[15];
  const int facing = pixels.GetRow(32)[32];
  const int away = pixels.GetRow(63)[63];
  EXPECT_GT(towardLight, facing);
  EXPECT_GT(facing, away);
  EXPECT_GT(towardLight, 200);
  EXPECT_LT(away, 64);
  EXPECT_EQ(MakeReflectionMap(1), nullptr) << "the renderer needs 2 x 2 to interpolate";
}

}  // namespace
