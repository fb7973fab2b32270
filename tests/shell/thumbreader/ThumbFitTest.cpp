/*
 * Pins down how FitIntoBox shrinks a picture, including results its float division leaves one
 * pixel short: 192 / 2.6666667f gives 71, not 72.
 */
#include "shell/thumbreader/ThumbFit.h"

#include <gtest/gtest.h>

TEST(ThumbFit, FitsIntoTheBoxWithoutEnlarging) {
  const struct {
    int64_t w, h, box;
    ThumbSize expected;
  } cases[] = {
      {256, 256, 96, {95, 96}},  // 256 / 2.6666667f truncates to 95
      {400, 100, 96, {96, 24}},
      {50, 40, 96, {50, 40}},
      {256, 192, 96, {96, 71}},
      {7, 7, 257, {7, 7}},
      {300, 300, 96, {96, 96}},
      {1000, 7, 96, {96, 1}},    // the height would shrink to nothing
      {7, 1000, 96, {1, 96}},
      {100000, 100000, 256, {256, 256}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitIntoBox(c.w, c.h, c.box, c.box), c.expected) << c.w << " x " << c.h;
}

// An empty side on either the picture or the box gives the default size.
TEST(ThumbFit, NothingFitsAnEmptyPictureOrBox) {
  EXPECT_EQ(FitIntoBox(0, 10, 96, 96), ThumbSize{});
  EXPECT_EQ(FitIntoBox(10, 10, 0, 96), ThumbSize{});
}
