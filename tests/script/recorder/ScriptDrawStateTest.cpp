/*
 * Checks how ScriptDrawState converts a colour between red, green and blue, hue, lightness and
 * saturation, and a packed 32-bit word. Setting one form updates the others, so the tests set one
 * and read another. Hue is a fraction of a full turn, from 0 up to but not including 1. A colour
 * that defines no hue or saturation keeps the earlier one, so the order of calls on one state
 * matters.
 */
#include "script/recorder/ScriptDrawState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Within one float ulp of the expected value.
::testing::AssertionResult WithinUlp(float actual, float expected) {
  // nextafter moves one representable float from the expected value towards the actual one, so a
  // neighbour on either side passes.
  if (actual == expected || std::nextafter(expected, actual) == actual)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not within one ulp of " << expected;
}

struct HlsOf {
  float r, g, b;
  float h, l, s;
};

TEST(ScriptDrawStateTest, ChannelsDeriveHueLightnessAndSaturationAndBack) {
  // For 0.2, 0.4, 0.6 the extremes are 0.6 and 0.2: lightness is their mean 0.4, saturation 0.4 /
  // 0.8 = 0.5, and hue (4 - 0.5) / 6 = 0.5833333.
  const HlsOf cases[] = {
      {1, 0, 0, 0.0f, 0.5f, 1},
      {0, 1, 0, 1.0f / 3.0f, 0.5f, 1},
      {0, 0, 1, 2.0f / 3.0f, 0.5f, 1},
      {1, 1, 0, 1.0f / 6.0f, 0.5f, 1},
      {0.2f, 0.4f, 0.6f, 0.5833333f, 0.4f, 0.5f},
      {0.75f, 0.5f, 0.25f, 1.0f / 12.0f, 0.5f, 0.5f},
  };
  for (const HlsOf& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << ", " << c.g << ", " << c.b);
    ScriptDrawState state;
    state.SetColourRGB(c.r, c.g, c.b);
    EXPECT_TRUE(WithinUlp(state.hue, c.h));
    EXPECT_TRUE(WithinUlp(state.lightness, c.l));
    EXPECT_TRUE(WithinUlp(state.saturation, c.s));
  }
  // Back from hue, lightness and saturation, in single-precision steps.
  ScriptDrawState state;
  state.SetColourHLS(1.0f / 3.0f, 0.5f, 1.0f);
  EXPECT_TRUE(WithinUlp(state.green, 1.0f));
  EXPECT_TRUE(WithinUlp(state.red, 0.0f));
  state.SetColourHLS(0.5833333f, 0.4f, 0.5f);
  EXPECT_NEAR(state.red, 0.2f, 1e-6f);
  EXPECT_NEAR(state.green, 0.4f, 1e-6f);
  EXPECT_NEAR(state.blue, 0.6f, 1e-6f);
}

TEST(ScriptDrawStateTest, AGreyKeepsTheHueAndBlackOrWhiteTheSaturationToo) {
  ScriptDrawState state;
  state.SetColourRGB(0, 0, 1);
  state.SetColourRGB(1, 1, 1);
  EXPECT_EQ(state.lightness, 1.0f);
  EXPECT_TRUE(WithinUlp(state.hue, 2.0f / 3.0f));
  EXPECT_EQ(state.saturation, 1.0f);
  // Equal channels at middle lightness do define a saturation, namely 0, so only the hue of the
  // earlier blue remains.
  state.SetColourRGB(0.5f, 0.5f, 0.5f);
  EXPECT_EQ(state.lightness, 0.5f);
  EXPECT_EQ(state.saturation, 0.0f);
  EXPECT_TRUE(WithinUlp(state.hue, 2.0f / 3.0f));
  // Saturated again, the grey shows its former hue.
  state.SetColourHLS(state.hue, state.lightness, 1.0f);
  EXPECT_EQ(state.blue, 1.0f);
  EXPECT_EQ(state.red, 0.0f);
}

TEST(ScriptDrawStateTest, HueWrapsAndTheRestIsClamped) {
  // For -1e-9 adding a whole turn rounds to exactly 1.0 in single precision, which must still be
  // stored as 0.
  const std::pair<float, float> hues[] = {{1.25f, 0.25f}, {-0.25f, 0.75f}, {1.0f, 0.0f},
                                          {-1e-9f, 0.0f}, {3.5f, 0.5f}};
  for (const auto& [given, stored] : hues) {
    ScriptDrawState state;
    state.SetColourHLS(given, 0.5f, 1.0f);
    EXPECT_EQ(state.hue, stored) << given;
  }
  ScriptDrawState state;
  state.SetColourHLS(0.0f, 1.5f, 1.5f);
  EXPECT_EQ(state.lightness, 1.0f);
  EXPECT_EQ(state.saturation, 1.0f);
  state.SetColourRGB(-0.2f, 1.7f, 0.5f);
  EXPECT_EQ(state.red, 0.0f);
  EXPECT_EQ(state.green, 1.0f);
}

TEST(ScriptDrawStateTest, PackedColoursIgnoreAlphaAndRoundTiesToEven) {
  ScriptDrawState state;
  state.SetColourPacked(0x00336699u);
  EXPECT_EQ(state.GetColourPacked(), 0xFF336699u);
  // 0.5 x 255 = 127.5 rounds to the even 128.
  state.SetColourRGB(0.5f, 0.5f, 0.5f);
  EXPECT_EQ(state.GetColourPacked(), 0xFF808080u);
}

}  // namespace
