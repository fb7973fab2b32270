/*
 * Compares each row of a 15 x 8 track at its two edge columns and its middle column 7, and expects
 * no image for a width of 2 or a height of 0.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "resources/grain/ScrollTrack.h"

namespace {

TEST(ScrollTrack, IsAnOpaqueGrooveWithLighterEdgesOnEveryRow) {
  std::unique_ptr<CImage> track(MakeScrollTrack(15, 8));
  ASSERT_TRUE(track);
  CImNav nav(track.get());
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(nav.GetRow(y)[0], nav.GetRow(0)[0]);
    EXPECT_EQ(nav.GetRow(y)[0] >> 24, 255u);
    EXPECT_GT(nav.GetRow(y)[0] & 0xFFu, nav.GetRow(y)[7] & 0xFFu);
    EXPECT_EQ(nav.GetRow(y)[14], nav.GetRow(y)[0]);
  }
  EXPECT_EQ(MakeScrollTrack(2, 8), nullptr);
  EXPECT_EQ(MakeScrollTrack(15, 0), nullptr);
}

}  // namespace
