/*
 * Decides whether a colour is light and saturated enough to tint a glow in its own hue, and
 * recolours the glow to match. ApplyTintRule asks TintsInOwnHue, then sets the gradient's points
 * and the blend mode.
 */
#include "ui/kit/TintRule.h"

#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/Gradient.h"
#include "framework/imaging/PixelBlend.h"
#include "framework/widgets/WidgetEffectGradient.h"

namespace {

float Channel(uint32_t colour, int shift) {
  return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
}

}  // namespace

bool TintsInOwnHue(uint32_t colour, const STintLimits& limits) {
  float hue = 0.0f;
  float lightness = 0.0f;
  float saturation = 0.0f;
  RgbToHsl(Channel(colour, 16), Channel(colour, 8), Channel(colour, 0), &hue, &lightness,
           &saturation);
  // Under the glow limits 0xFF800000 has lightness 0.25 and saturation 1 and passes; 0xFF400000,
  // at lightness 0.125, does not.
  const bool lightEnough = limits.lowestLightnessIncluded ? lightness >= limits.lowestLightness
                                                          : lightness > limits.lowestLightness;
  return lightEnough && lightness <= limits.highestLightness &&
         saturation >= limits.lowestSaturation;
}

int ApplyTintRule(CWidgetEffectBase* glow, uint32_t colour) {
  // The type code is what makes the static_cast below valid.
  if (!glow || glow->GetTypeCode() != kEffectKindGradient) return 0;
  auto* gradient = static_cast<CWidgetEffectGradient*>(glow);
  const bool neutral = !TintsInOwnHue(colour, kGlowTintLimits);
  const uint32_t shown = neutral ? kNeutralGlowColour : colour;
  // Equal end points make the gradient one flat colour.
  gradient->GetGradient().SetPointColour(0, shown);
  gradient->GetGradient().SetPointColour(1, shown);
  // Setting the blend mode applies the effect again, with the new points.
  const PixelBlendMode mode = neutral ? PixelBlendMode::Multiply : PixelBlendMode::Colour;
  return gradient->SetBlendMode(static_cast<int>(mode), 0);
}
