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
