/*
 * Checks the pixel arithmetic behind the scaling word by word, so that a change of rounding in any
 * channel is noticed. Bilinear interpolation is checked twice, against its linear steps and
 * against a fixed result.
 */
#include "shell/thumbreader/ThumbPixels.h"

#include <gtest/gtest.h>

TEST(ThumbPixels, BlendOverBackgroundKeepsTheBackgroundsAlpha) {
  const struct {
    uint32_t background, pixel, expected;
  } cases[] = {
      {0xFFFFFFFAu, 0x00123456u, 0xFFFFFFFAu},  // clear: the background
      {0xFFFFFFFAu, 0xFF123456u, 0xFF123456u},  // opaque: the pixel itself
      {0xFF000000u, 0x80FF0000u, 0xFF800000u},  // half red over black
      {0x00FFFFFFu, 0x80000000u, 0x00808080u},  // half black over clear white
      {0xFFFFFFFAu, 0x40204060u, 0xFFC7CFD3u},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BlendOverBackground(c.background, c.pixel), c.expected)
        << std::hex << c.background << " " << c.pixel;
}

TEST(ThumbPixels, InterpolationTruncatesWithoutARoundingTerm) {
  EXPECT_EQ(InterpolateLinear(0xFF000000u, 0xFFFFFFFFu, 0), 0xFF000000u);
  EXPECT_EQ(InterpolateLinear(0xFF000000u, 0xFFFFFFFFu, 128), 0xFF7F7F7Fu);
  EXPECT_EQ(InterpolateLinear(0xFFFFFFFFu, 0xFF000000u, 128), 0xFF7F7F7Fu);
  // The weight counts in 256ths, so 255 stops just short of the second pixel: 0x10 * 255 / 256 is
  // 15.9, cut to 0x0F.
  EXPECT_EQ(InterpolateLinear(0x00000000u, 0xFF102030u, 255), 0xFE0F1F2Fu);
  // Across first, then down.
  EXPECT_EQ(InterpolateBilinear(0xFF000000u, 0xFFFF0000u, 0xFF0000FFu, 0xFFFF00FFu, 128, 128),
            InterpolateLinear(InterpolateLinear(0xFF000000u, 0xFFFF0000u, 128),
                              InterpolateLinear(0xFF0000FFu, 0xFFFF00FFu, 128), 128));
  // Both rows first give red 0x7F; going down then keeps that red and takes blue from 0 to 0x7F.
  EXPECT_EQ(InterpolateBilinear(0xFF000000u, 0xFFFF0000u, 0xFF0000FFu, 0xFFFF00FFu, 128, 128),
            0xFF7F007Fu);
}
