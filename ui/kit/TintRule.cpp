#include "ui/kit/TintRule.h"

#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/Gradient.h"
#include "framework/imaging/PixelBlend.h"
#include "framework/widgets/WidgetEffectGradient.h"

namespace {

constexpr float kGreyLimit = 0.2f;

float Channel(uint32_t colour, int shift) {
  return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
}

}  // namespace

int ApplyTintRule(CWidgetEffectBase* glow, uint32_t colour) {
  if (!glow || glow->GetTypeCode() != kEffectKindGradient) return 0;
  float hue = 0.0f;
  float lightness = 0.0f;
  float saturation = 0.0f;
  RgbToHsl(Channel(colour, 16), Channel(colour, 8), Channel(colour, 0), &hue, &lightness,
           &saturation);
  auto* gradient = static_cast<CWidgetEffectGradient*>(glow);
  const bool neutral = lightness < kGreyLimit || saturation < kGreyLimit;
  const uint32_t shown = neutral ? kNeutralGlowColour : colour;
  gradient->GetGradient().SetPointColour(0, shown);
  gradient->GetGradient().SetPointColour(1, shown);
  // Setting the blend mode applies the effect again, with the new points.
  const PixelBlendMode mode = neutral ? PixelBlendMode::Multiply : PixelBlendMode::Colour;
  return gradient->SetBlendMode(static_cast<int>(mode), 0);
}
