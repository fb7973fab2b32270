/*
 * Checks a bilinear step on 16-bit-per-channel ARGB pixels against a table of worked results,
 * covering weights at both ends, rounding, and neighbours with alpha 0, whose colour must not
 * reach the result.
 */
#include <gtest/gtest.h>

#include "framework/imaging/BilinearPixel64.h"

namespace {

// Nothing is masked, so each argument must be at most 0xFFFF or it spills into the channel above.
constexpr Pixel64 Argb64(uint64_t a, uint64_t r, uint64_t g, uint64_t b) {
  return a << 48 | r << 32 | g << 16 | b;
}

constexpr Pixel64 kOpaqueBlack = Argb64(0xFFFF, 0, 0, 0);
constexpr Pixel64 kOpaqueWhite = Argb64(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
// Alpha 0 with a non-zero colour, so red leaking into a result would show.
constexpr Pixel64 kClearRed = Argb64(0, 0xFFFF, 0, 0);
constexpr Pixel64 kOpaqueBlue = Argb64(0xFFFF, 0, 0, 0xFFFF);
constexpr Pixel64 kHalfGreen = Argb64(0x8000, 0, 0xFFFF, 0);

TEST(BilinearPixel64, FiguresOfTheFourPixelStep) {
  struct Case {
    const char* name;
    Pixel64 p00, p10, p01, p11;
    // Weights count in 65536ths towards p10 and the bottom row, so 65535 stops just short: 0xFFFF
    // * 65535 >> 16 is 0xFFFE.
    uint16_t wx, wy;
    Pixel64 expected;
  };
  // Alpha still fades where colour is borrowed: 0x8000 at weight 0x4000 gives 0x2000, with green
  // kept at 0xFFFF.
  const Case cases[] = {
      {"weights 0 give p00", kOpaqueBlue, kOpaqueWhite, kOpaqueBlack, kOpaqueBlack, 0, 0,
       kOpaqueBlue},
      {"transparent p00 takes p10's colour", kClearRed, kOpaqueBlue, kOpaqueWhite, kOpaqueWhite, 0,
       0, Argb64(0, 0, 0, 0xFFFF)},
      {"each step rounds down", kOpaqueBlack, kOpaqueWhite, kOpaqueWhite, kOpaqueWhite, 65535,
       65535, Argb64(0xFFFF, 0xFFFE, 0xFFFE, 0xFFFE)},
      {"black over white halfway", kOpaqueBlack, kOpaqueBlack, kOpaqueWhite, kOpaqueWhite, 0,
       0x8000, Argb64(0xFFFF, 0x7FFF, 0x7FFF, 0x7FFF)},
      {"clear top row takes the bottom colour", kClearRed, kClearRed, kHalfGreen, kHalfGreen, 0,
       0x4000, Argb64(0x2000, 0, 0xFFFF, 0)},
      {"clear bottom row takes the top colour", kOpaqueBlue, kOpaqueBlue, kClearRed, kClearRed,
       0x1234, 0x8000, Argb64(0x7FFF, 0, 0, 0xFFFF)},
      // The weight falls wholly on the clear pixel of the top row: its alpha
      // comes out 0, yet the row keeps its borrowed colour.
      {"row alpha 0 by weight keeps its colour", kOpaqueBlue, kClearRed, kOpaqueWhite, kOpaqueWhite,
       0xFFFF, 0x8000, Argb64(0x7FFF, 0x7FFF, 0x7FFF, 0xFFFF)},
      {"four transparent pixels", kClearRed, kClearRed, Argb64(0, 5, 6, 7), kClearRed, 100, 200, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BilinearPixel64(c.p00, c.p10, c.p01, c.p11, c.wx, c.wy), c.expected) << c.name;
  }
}

}  // namespace
