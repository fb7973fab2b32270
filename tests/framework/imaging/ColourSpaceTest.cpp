#include "framework/imaging/ColourSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

struct Rgb {
  float r, g, b;
};

struct HslCase {
  Rgb rgb;
  float hue, lightness, saturation;
};

// Hues are the float products of a sector number and one sixth, so they are
// compared exactly.
TEST(ColourSpaceHsl, RgbToHslGivesTheWorkedFigures) {
  const HslCase cases[] = {
      {{0.3f, 0.3f, 0.3f}, 0.0f, 0.3f, 0.0f},                    // grey: no hue, no saturation
      {{1.0f, 0.0f, 0.0f}, 0.0f, 0.5f, 1.0f},                    // red
      {{0.0f, 1.0f, 0.0f}, 0.33333334f, 0.5f, 1.0f},             // green: 2 x 1/6
      {{0.0f, 0.0f, 1.0f}, 0.6666667f, 0.5f, 1.0f},              // blue: 4 x 1/6
      {{1.0f, 0.0f, 1.0f}, 0.8333333f, 0.5f, 1.0f},              // magenta: negative hue + 1
      {{1.0f, 1.0f, 0.0f}, 0.16666667f, 0.5f, 1.0f},             // red wins the tie with green
      {{0.0f, 1.0f, 1.0f}, 0.5f, 0.5f, 1.0f},                    // green wins the tie with blue
      {{0.2f, 0.4f, 0.6f}, 3.5f / 6.0f, 0.4f, 0.5f},             // dark half: d / (max + min)
      {{0.6f, 0.8f, 1.0f}, 3.5f / 6.0f, 0.8f, 1.0f},             // light half: d / (2 - max - min)
  };
  for (const HslCase& c : cases) {
    float h = -1, l = -1, s = -1;
    RgbToHsl(c.rgb.r, c.rgb.g, c.rgb.b, &h, &l, &s);
    EXPECT_FLOAT_EQ(h, c.hue) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
    EXPECT_FLOAT_EQ(l, c.lightness) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
    EXPECT_FLOAT_EQ(s, c.saturation) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
  }
  float h, l, s;
  RgbToHsl(0.0f, 1.0f, 0.0f, &h, &l, &s);
  EXPECT_EQ(h, 0.33333334f);
  RgbToHsl(1.0f, 0.0f, 1.0f, &h, &l, &s);
  EXPECT_EQ(h, 0.8333333f);
}

TEST(ColourSpaceHsl, HslToRgbReversesRgbToHsl) {
  for (float r = 0.0f; r <= 1.0f; r += 0.125f) {
    for (float g = 0.0f; g <= 1.0f; g += 0.125f) {
      for (float b = 0.0f; b <= 1.0f; b += 0.125f) {
        float h, l, s, r2, g2, b2;
        RgbToHsl(r, g, b, &h, &l, &s);
        ASSERT_GE(h, 0.0f);
        ASSERT_LT(h, 1.0f);
        HslToRgb(h, l, s, &r2, &g2, &b2);
        ASSERT_NEAR(r2, r, 1e-5f) << r << " " << g << " " << b;
        ASSERT_NEAR(g2, g, 1e-5f) << r << " " << g << " " << b;
        ASSERT_NEAR(b2, b, 1e-5f) << r << " " << g << " " << b;
      }
    }
  }
}

TEST(ColourSpaceHsl, ZeroSaturationGivesTheLightnessWhateverTheHue) {
  for (float hue : {0.0f, 0.3f, 0.99f, 5.0f}) {
    float r, g, b;
    HslToRgb(hue, 0.7f, 0.0f, &r, &g, &b);
    EXPECT_EQ(r, 0.7f);
    EXPECT_EQ(g, 0.7f);
    EXPECT_EQ(b, 0.7f);
  }
}

TEST(ColourSpaceHsl, HueToChannelCorrectsOneTurnOnly) {
  const float p = 0.2f, q = 0.8f;
  EXPECT_EQ(HslHueToChannel(p, q, 1.2f), HslHueToChannel(p, q, 1.2f - 1.0f));
  EXPECT_EQ(HslHueToChannel(p, q, -0.2f), HslHueToChannel(p, q, -0.2f + 1.0f));
  EXPECT_EQ(HslHueToChannel(p, q, 2.5f), p);  // 1.5 after one correction
  EXPECT_FLOAT_EQ(HslHueToChannel(p, q, 0.1f), p + (q - p) * 0.6f);  // rising edge
  EXPECT_EQ(HslHueToChannel(p, q, 0.3f), q);                          // plateau
  EXPECT_FLOAT_EQ(HslHueToChannel(p, q, 0.6f), p + (q - p) * (0.6666667f - 0.6f) * 6.0f);
  EXPECT_EQ(HslHueToChannel(p, q, 0.7f), p);
}

struct HsvCase {
  float hue;
  Rgb expected;
};

TEST(ColourSpaceHsv, HsvToRgbWalksTheSixSectors) {
  // Value 1, saturation 0.5: p = 0.5; f = 0.5 in the middle of each sector.
  const HsvCase cases[] = {
      {0.5f / 6, {1.0f, 0.75f, 0.5f}},  // 0: v t p
      {1.5f / 6, {0.75f, 1.0f, 0.5f}},  // 1: q v p
      {2.5f / 6, {0.5f, 1.0f, 0.75f}},  // 2: p v t
      {3.5f / 6, {0.5f, 0.75f, 1.0f}},  // 3: p q v
      {4.5f / 6, {0.75f, 0.5f, 1.0f}},  // 4: t p v
      {5.5f / 6, {1.0f, 0.5f, 0.75f}},  // 5: v p q
  };
  for (const HsvCase& c : cases) {
    float r, g, b;
    HsvToRgb(c.hue, 0.5f, 1.0f, &r, &g, &b);
    EXPECT_NEAR(r, c.expected.r, 1e-6f) << c.hue;
    EXPECT_NEAR(g, c.expected.g, 1e-6f) << c.hue;
    EXPECT_NEAR(b, c.expected.b, 1e-6f) << c.hue;
  }
}

TEST(ColourSpaceHsv, HueOneIsHueZeroAndOddHuesStayDefined) {
  float r0, g0, b0, r1, g1, b1;
  HsvToRgb(0.0f, 0.8f, 0.6f, &r0, &g0, &b0);
  HsvToRgb(1.0f, 0.8f, 0.6f, &r1, &g1, &b1);
  EXPECT_EQ(r0, r1);
  EXPECT_EQ(g0, g1);
  EXPECT_EQ(b0, b1);
  // 0.9999 lies in sector 5: red is the value, green the lowest level.
  HsvToRgb(0.9999f, 0.8f, 0.6f, &r1, &g1, &b1);
  EXPECT_EQ(r1, 0.6f);
  EXPECT_FLOAT_EQ(g1, 0.6f * (1 - 0.8f));
  // A hue far outside 0..1 (from a damaged file) takes the last sector's
  // rule instead of an undefined conversion.
  for (float hue : {-3.0f, 1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
    HsvToRgb(hue, 0.8f, 0.6f, &r1, &g1, &b1);
    EXPECT_EQ(r1, 0.6f) << hue;
  }
}

struct LabCase {
  Rgb rgb;
  float l, a, b;
};

// Figures worked in single precision through each step; the power function
// may differ by a unit in the last place, hence the four-unit comparison.
TEST(ColourSpaceLab, RgbToLabGivesTheWorkedFigures) {
  const LabCase cases[] = {
      {{1.0f, 0.0f, 0.0f}, 0.53232884f, 0.1602186f, 0.33610037f},
      {{0.0f, 1.0f, 0.0f}, 0.87737036f, -0.1723693f, 0.41590586f},
      {{0.0f, 0.0f, 1.0f}, 0.32302585f, 0.15839335f, -0.53931844f},
      {{0.5f, 0.5f, 0.5f}, 0.5338897f, 6.318092e-06f, -3.117323e-05f},
  };
  for (const LabCase& c : cases) {
    float l, a, b;
    RgbToLab(c.rgb.r, c.rgb.g, c.rgb.b, &l, &a, &b);
    EXPECT_FLOAT_EQ(l, c.l) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
    EXPECT_NEAR(a, c.a, 1e-6f) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
    EXPECT_NEAR(b, c.b, 1e-6f) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
  }
}

TEST(ColourSpaceLab, XyzStepsReturnTheirFirstArgument) {
  ColourXYZ xyz{};
  EXPECT_EQ(SrgbToXyz(&xyz, 1.0f, 1.0f, 1.0f), &xyz);
  EXPECT_FLOAT_EQ(xyz.x, 0.9505f);
  EXPECT_FLOAT_EQ(xyz.y, 1.0f);
  EXPECT_FLOAT_EQ(xyz.z, 1.089f);
  EXPECT_EQ(LabToXyz(&xyz, 1.0f, 0.0f, 0.0f), &xyz);
  EXPECT_FLOAT_EQ(xyz.x, 0.95047f);
  EXPECT_FLOAT_EQ(xyz.y, 1.0f);
  EXPECT_FLOAT_EQ(xyz.z, 1.08883f);
}

TEST(ColourSpaceLab, XyzToSrgbLimitsEveryChannel) {
  const ColourXYZ cases[] = {{5.0f, -3.0f, 9.0f}, {-1.0f, 2.0f, -4.0f}, {0.0f, 0.0f, 0.0f}};
  for (const ColourXYZ& xyz : cases) {
    float r, g, b;
    XyzToSrgb(xyz, &r, &g, &b);
    for (float v : {r, g, b}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
    }
  }
}

// The two matrices are four-digit inverses of each other, so a round trip
// comes back within a fraction of an 8-bit step.
TEST(ColourSpaceLab, LabToRgbReversesRgbToLab) {
  for (const Rgb c : {Rgb{0.1f, 0.5f, 0.9f}, Rgb{1, 1, 1}, Rgb{0.7f, 0.2f, 0.3f}}) {
    float l, a, b, r, g, bl;
    RgbToLab(c.r, c.g, c.b, &l, &a, &b);
    LabToRgb(l, a, b, &r, &g, &bl);
    EXPECT_NEAR(r, c.r, 5e-4f);
    EXPECT_NEAR(g, c.g, 5e-4f);
    EXPECT_NEAR(bl, c.b, 5e-4f);
  }
}

TEST(ColourSpaceUnitLab, WhiteAndBlackLieAtTheEndsOfLightness) {
  float l, a, b;
  PackedRgbToUnitLab(0xFFFFFFFFu, &l, &a, &b);
  EXPECT_NEAR(l, 1.0f, 1e-6f);
  EXPECT_NEAR(a, 0.46730873f, 1e-6f);
  EXPECT_NEAR(b, 0.53301364f, 1e-6f);
  // Black: fy is the line's offset, and L lands on or a hair below zero,
  // which the unit form makes 0.
  float blackL, blackA, blackB;
  XyzToLab(ColourXYZ{0, 0, 0}, &blackL, &blackA, &blackB);
  EXPECT_LE(blackL, 0.0f);
  EXPECT_GT(blackL, -1e-6f);
  PackedRgbToUnitLab(0x00000000u, &l, &a, &b);
  EXPECT_EQ(l, 0.0f);
  EXPECT_FLOAT_EQ(a, 0.17236932f / 0.36887777f);
  EXPECT_FLOAT_EQ(b, 0.53931844f / 1.0117309f);
  // Pure green and pure blue set the low ends of a' and b'.
  PackedRgbToUnitLab(0xFF00FF00u, &l, &a, &b);
  EXPECT_NEAR(a, 0.0f, 1e-6f);
  PackedRgbToUnitLab(0xFF0000FFu, &l, &a, &b);
  EXPECT_NEAR(b, 0.0f, 1e-6f);
}

// Every packed colour comes back within one unit per channel, alpha 255.
TEST(ColourSpaceUnitLab, UnitLabRoundTripsPackedColours) {
  for (uint32_t c = 0; c < 0x1000000u; c += 0x010305u) {
    const PixelARGB colour = 0x7F000000u | c;
    float l, a, b;
    PackedRgbToUnitLab(colour, &l, &a, &b);
    PixelARGB back = 0;
    UnitLabToPackedRgb(l, a, b, &back);
    ASSERT_EQ(back >> 24, 0xFFu);
    for (int shift = 0; shift < 24; shift += 8) {
      const int expected = (colour >> shift) & 0xFF, actual = (back >> shift) & 0xFF;
      ASSERT_LE(std::abs(expected - actual), 1) << std::hex << colour << " -> " << back;
    }
  }
}

TEST(ColourSpaceUnitLab, AnyUnitTripleGivesAnOpaqueColour) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float cases[][3] = {{2, -1, 5}, {-1, 3, -3}, {0.5f, 0.5f, 0.5f}, {nan, nan, nan}};
  for (const auto& c : cases) {
    PixelARGB colour = 0;
    UnitLabToPackedRgb(c[0], c[1], c[2], &colour);
    EXPECT_EQ(colour >> 24, 0xFFu);
  }
  PixelARGB white = 0;
  UnitLabToPackedRgb(1.0f, 0.46730873f, 0.53301364f, &white);
  EXPECT_EQ(white, 0xFFFFFFFFu);
}

}  // namespace
