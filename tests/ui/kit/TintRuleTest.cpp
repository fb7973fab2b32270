/*
 * Checks how ApplyTintRule turns a colour into the gradient and blend mode of a glow effect.
 * Colours without enough saturation or lightness give the neutral glow multiplied in, the others
 * are used themselves in Colour mode. The effect is tried on a widget, on its own and as null.
 */
#include <gtest/gtest.h>

#include "framework/imaging/Gradient.h"
#include "framework/imaging/PixelBlend.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEffectGradient.h"
#include "ui/kit/TintRule.h"

namespace {

// Lightness is the mean of the highest and lowest channel: 0xFF000040 gives (64 + 0) / 2 = 32 of
// 255, about 0.13, while 0xFF3060C0 gives 120 of 255, about 0.47.
TEST(TintRuleTest, DarkAndGreyColoursGiveTheNeutralGlowOthersTintIt) {
  struct Case {
    uint32_t colour;
    uint32_t glow;
    PixelBlendMode mode;
  };
  const Case cases[] = {
      // White: no saturation.
      {0xFFFFFFFFu, kNeutralGlowColour, PixelBlendMode::Multiply},
      // Black: no lightness.
      {0xFF000000u, kNeutralGlowColour, PixelBlendMode::Multiply},
      // A mid grey.
      {0xFF808080u, kNeutralGlowColour, PixelBlendMode::Multiply},
      // A very dark blue: lightness below 0.2.
      {0xFF000040u, kNeutralGlowColour, PixelBlendMode::Multiply},
      // A saturated mid blue and the interface's own green.
      {0xFF3060C0u, 0xFF3060C0u, PixelBlendMode::Colour},
      {0xFFD3FF4Cu, 0xFFD3FF4Cu, PixelBlendMode::Colour},
  };
  for (const Case& c : cases) {
    CWidget widget;
    widget.SetSize(40, 20, 0);
    auto* glow = new CWidgetEffectGradient();
    ASSERT_EQ(widget.SetOverEffect(glow, 0, 0), 0);
    EXPECT_EQ(ApplyTintRule(glow, c.colour), 0);
    // Both points carry the same colour, so a tint leaves no colour change along the gradient.
    EXPECT_EQ(glow->GetGradient().GetPoint(0).colour, c.glow) << std::hex << c.colour;
    EXPECT_EQ(glow->GetGradient().GetPoint(1).colour, c.glow) << std::hex << c.colour;
    EXPECT_EQ(glow->GetBlendMode(), static_cast<int>(c.mode)) << std::hex << c.colour;
  }
}

TEST(TintRuleTest, AnEffectWithoutWidgetIsTintedAndNoEffectIsNothing) {
  CWidgetEffectGradient glow;
  EXPECT_EQ(ApplyTintRule(&glow, 0xFF3060C0u), 0);
  EXPECT_EQ(glow.GetGradient().GetPoint(0).colour, 0xFF3060C0u);
  EXPECT_EQ(ApplyTintRule(nullptr, 0xFF3060C0u), 0);
}

}  // namespace
