#pragma once
#include <cstdint>

class CWidgetEffectBase;

// The one rule by which every skinned control takes the interface colour
// into its glow (a gradient effect): a dark or nearly grey colour
// (lightness or saturation below 0.2) gives a neutral light grey glow that
// multiplies; any other colour tints the glow in its own hue. The effect
// is applied again without presenting. Nothing for a null effect or one
// that is no gradient; 0.
inline constexpr uint32_t kNeutralGlowColour = 0xFFD0D0D0u;
int ApplyTintRule(CWidgetEffectBase* glow, uint32_t colour);

// The lightness and saturation a colour needs to tint in its own hue; any
// other colour shows neutral.
struct STintLimits {
  float lowestLightness;
  // Whether a lightness of exactly lowestLightness still tints.
  bool lowestLightnessIncluded;
  float highestLightness;
  float lowestSaturation;
};
inline constexpr STintLimits kGlowTintLimits{0.2f, true, 1.0f, 0.2f};
bool TintsInOwnHue(uint32_t colour, const STintLimits& limits);
