/*
 * Turns a blend mode into its function through a constant table, whose rows must stand in the
 * order of the enum's values.
 */
#include "framework/imaging/PixelBlend.h"

#include "framework/imaging/PixelBlendModes.h"

namespace {

// Indexed by PixelBlendMode.
constexpr PixelBlendFunction kBlendFunctions[kPixelBlendModeCount] = {
    BlendNormal,
    BlendBehind,
    BlendClip,
    BlendReplace,
    BlendDissolve,
    BlendMultiply,
    BlendDoubleMultiply,
    BlendScreen,
    BlendDoubleScreen,
    BlendLighten,
    BlendDarken,
    BlendColourDodge,
    BlendColourBurn,
    BlendSoftLight,
    BlendHardLightRounded,
    BlendOverlay,
    BlendHardLight,
    BlendRepel,
    BlendOvershoot,
    BlendOverlayRounded,
    BlendDifference,
    BlendInverseDifference,
    BlendInvertedSourceDifference,
    BlendInverseInvertedSourceDifference,
    BlendHue,
    BlendSaturation,
    BlendValue,
    BlendColour,
};

}  // namespace

PixelBlendFunction GetPixelBlendFunction(PixelBlendMode mode) {
  // Compared unsigned, so that negative modes fall outside too.
  const uint32_t index = static_cast<uint32_t>(mode);
  // Mode 27 is the last to give a function; -1 becomes 4294967295 and 28 equals the count, so both
  // give null. A table row left out would also read as null, at the end.
  return index < static_cast<uint32_t>(kPixelBlendModeCount) ? kBlendFunctions[index] : nullptr;
}
