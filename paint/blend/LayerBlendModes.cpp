// The selector, the per-channel modes, dissolve and glaze.

#include "paint/blend/LayerBlendModes.h"

#include <cmath>
#include <cstdlib>

#include "paint/blend/LayerBlendFrame.h"

using namespace layer_blend_detail;

// Turns a mode number into a combiner and works out one pixel per call. SelectLayerBlendMode must
// run first on the same thread, because the modes end in CurrentNormalCombiner, which it sets.
// Most modes here hand BlendByChannel a small rule on 0..255 integers and leave alpha and layering
// to that frame. Glaze builds its colour in two stages, and dissolve skips the frame, choosing
// whole pixels from DissolveSeed, which it reads but does not advance.
thread_local constinit uint32_t DissolveSeed = 0;

namespace {

// Null for another kind tells the selector to keep the current normal combiner.
tColourCombiner NormalCombinerOfKind(int kind) {
  switch (kind) {
    case 0: return NormalCopy;
    case 1: return NormalOpaque;
    case 2: return NormalOver;
    default: return nullptr;
  }
}

// Indexed by mode number, so the order is fixed by the header's list. The null entries, 0 and 26,
// fall back to the normal combiner.
constexpr tColourCombiner kModeFunctions[kBlendModeCount] = {
    nullptr,          BlendDarken,     BlendLighten,    BlendHue,         BlendSaturation,
    BlendColour,      BlendLuminosity, BlendMultiply,   BlendScreen,      BlendDissolve,
    BlendOverlay,     BlendHardLight,  BlendSoftLight,  BlendDifference,  BlendExclusion,
    BlendColourDodge, BlendColourBurn, BlendLinearBurn, BlendLinearDodge, BlendVividLight,
    BlendLinearLight, BlendPinLight,   BlendHardMix,    BlendScreen,      BlendLinearBurn,
    BlendMultiply,    nullptr,         BlendGlaze,
};

int LinearBurnChannel(int b, int t) { return Clamp255(b + t - 255); }

}  // namespace

// A negative mode cast to unsigned becomes a huge number, fails the range test and is treated as
// normal.
void SelectLayerBlendMode(SPaintCombiners* combiners, unsigned mode, int kind) {
  const tColourCombiner normal = NormalCombinerOfKind(kind);
  if (normal) CurrentNormalCombiner = normal;
  const tColourCombiner function = mode < kBlendModeCount ? kModeFunctions[mode] : nullptr;
  if (function) {
    combiners->colourCombiner = function;
  } else if (normal) {
    combiners->colourCombiner = normal;
  }
}

// Unsigned products wrap modulo 2^32, so a seed gives the same byte on each call. The fold mixes
// bits 16 to 23 into the low byte.
uint32_t DissolveDraw(uint32_t s) {
  const uint32_t c = (((s * 214013u - 0x61C88647u) * 0x9E3779B9u) * 257u) * (s - 0x61C88647u);
  return (c ^ (c >> 16)) & 0xFFu;
}

PixelARGB* BlendDissolve(PixelARGB* out, PixelARGB base, PixelARGB top, const SPaintGammaTable*) {
  const uint32_t alpha = top >> 24;
  // An opaque top must leave early: a draw of 0 plus 255 would not pass 255 and would leave a
  // hole.
  if (alpha == 255) {
    *out = top;
    return out;
  }
  const PixelARGB uncovered = CurrentNormalCombiner == NormalCopy ? 0 : base;
  // Alpha 64 passes for draws 192 to 255, a quarter of the byte values.
  const bool drawn = alpha != 0 && DissolveDraw(DissolveSeed) + alpha > 255;
  *out = drawn ? (top | 0xFF000000u) : uncovered;
  return out;
}

PixelARGB* BlendDarken(PixelARGB* out, PixelARGB base, PixelARGB top,
                       const SPaintGammaTable* table) {
  // Channels are compared separately, so base (200, 50, 50) under top (100, 100, 100) gives (100,
  // 50, 50), a colour neither side had.
  return BlendByChannel(out, base, top, table, [](int b, int t) { return std::min(b, t); });
}

PixelARGB* BlendLighten(PixelARGB* out, PixelARGB base, PixelARGB top,
                        const SPaintGammaTable* table) {
  return BlendByChannel(out, base, top, table, [](int b, int t) { return std::max(b, t); });
}

PixelARGB* BlendMultiply(PixelARGB* out, PixelARGB base, PixelARGB top,
                         const SPaintGammaTable* table) {
  return BlendByChannel(out, base, top, table, [](int b, int t) { return MultiplyChannel(t, b); });
}

PixelARGB* BlendScreen(PixelARGB* out, PixelARGB base, PixelARGB top,
                       const SPaintGammaTable* table) {
  return BlendByChannel(out, base, top, table, [](int b, int t) { return ScreenChannel(t, b); });
}

PixelARGB* BlendOverlay(PixelARGB* out, PixelARGB base, PixelARGB top,
                        const SPaintGammaTable* table) {
  // The base picks the branch here; in hard light the top does.
  return BlendByChannel(out, base, top, table,
                        [](int b, int t) { return RoundedLightChannel(t, b, b >= 128); });
}

PixelARGB* BlendHardLight(PixelARGB* out, PixelARGB base, PixelARGB top,
                          const SPaintGammaTable* table) {
  return BlendByChannel(out, base, top, table,
                        [](int b, int t) { return RoundedLightChannel(t, b, t >= 128); });
}

PixelARGB* BlendSoftLight(PixelARGB* out, PixelARGB base, PixelARGB top,
                          const SPaintGammaTable* table) {
  // s is about b squared / 256. Base 128 has s = 64, so top 0 gives 64, top 128 leaves 128 and top
  // 255 gives 192. The result stays within 0..255 without a clamp.
  return BlendByChannel(out, base, top, table, [](int b, int t) {
    const int s = ((b + 1) * b) >> 8;
    return b - (((b - s) * (128 - t)) >> 7);
  });
}

PixelARGB* BlendDifference(PixelARGB* out, PixelARGB base, PixelARGB top,
                           const SPaintGammaTable* table) {
  return BlendByChannel(out, base, top, table, [](int b, int t) { return std::abs(t - b); });
}

PixelARGB* BlendExclusion(PixelARGB* out, PixelARGB base, PixelARGB top,
                          const SPaintGammaTable* table) {
  // Stays within 0..255 unclamped: 200 and 100 give 300 - 156 = 144.
  return BlendByChannel(out, base, top, table, [](int b, int t) { return t + b - ((t * b) >> 7); });
}

PixelARGB* BlendColourDodge(PixelARGB* out, PixelARGB base, PixelARGB top,
                            const SPaintGammaTable* table) {
  // The channel helper takes the top first, the reverse of the rule's own order.
  return BlendByChannel(out, base, top, table, [](int b, int t) { return DodgeChannel(t, b); });
}

PixelARGB* BlendColourBurn(PixelARGB* out, PixelARGB base, PixelARGB top,
                           const SPaintGammaTable* table) {
  return BlendByChannel(out, base, top, table, [](int b, int t) { return BurnChannel(t, b); });
}

PixelARGB* BlendLinearBurn(PixelARGB* out, PixelARGB base, PixelARGB top,
                           const SPaintGammaTable* table) {
  return BlendByChannel(out, base, top, table, LinearBurnChannel);
}

PixelARGB* BlendLinearDodge(PixelARGB* out, PixelARGB base, PixelARGB top,
                            const SPaintGammaTable* table) {
  return BlendByChannel(out, base, top, table, [](int b, int t) { return std::min(b + t, 255); });
}

PixelARGB* BlendVividLight(PixelARGB* out, PixelARGB base, PixelARGB top,
                           const SPaintGammaTable* table) {
  return BlendByChannel(out, base, top, table, [](int b, int t) {
    // Top 0 is answered apart to avoid dividing by zero. Top 64 on base 200 gives 255 - 55 * 128 /
    // 64 = 145.
    if (t < 128) return t == 0 ? 0 : Clamp255(255 - (255 - b) * 128 / t);
    // Top 255 would also divide by zero. Top 191 on base 100 gives 12800 / 64 = 200.
    return t == 255 ? 255 : Clamp255(b * 128 / (255 - t));
  });
}

PixelARGB* BlendLinearLight(PixelARGB* out, PixelARGB base, PixelARGB top,
                            const SPaintGammaTable* table) {
  return BlendByChannel(out, base, top, table,
                        [](int b, int t) { return Clamp255(b + 2 * t - 255); });
}

PixelARGB* BlendPinLight(PixelARGB* out, PixelARGB base, PixelARGB top,
                         const SPaintGammaTable* table) {
  return BlendByChannel(out, base, top, table, [](int b, int t) {
    // Top 50 caps base 180 at 100; top 200 lifts base 100 to 145. The bounds run from 0 to 255, so
    // no clamp is needed.
    return t < 128 ? std::min(b, 2 * t) : std::max(b, 2 * t - 255);
  });
}

PixelARGB* BlendHardMix(PixelARGB* out, PixelARGB base, PixelARGB top,
                        const SPaintGammaTable* table) {
  // The threshold is a sum of 255: 100 + 154 gives 0, 100 + 155 gives 255.
  return BlendByChannel(out, base, top, table, [](int b, int t) { return t < 255 - b ? 0 : 255; });
}

PixelARGB* BlendGlaze(PixelARGB* out, PixelARGB base, PixelARGB top,
                      const SPaintGammaTable* table) {
  if (TakesEitherSide(out, base, top)) return out;
  const int alpha = AlphaOf(top);
  const PixelARGB darkened = BlendEachChannel(top, base, alpha, [alpha](int t, int b) {
    // The min stops the subtraction at 0. Base 200, top 180 and alpha 128 lose 75 + 32, leaving
    // 93.
    return b - std::min(b, (255 - t) + (alpha >> 2));
  });
  // The paint's own colour shows the more, the more of it there is.
  const float kFloat =
      static_cast<float>(alpha) / (static_cast<float>(255 - alpha) * 0.004040404222905636f + 1.0f);
  // Runs from 0 to 255 but lags behind alpha: 128 gives 85, and 1 rounds to 0.
  const auto k = static_cast<uint32_t>(std::nearbyint(kFloat));
  // Both moves keep the top's alpha, which the normal combiner still needs to lay the colour over
  // the base.
  const PixelARGB glazed =
      MoveTowardTop(ShowTopThroughBase(darkened, base, top), top, WidenAmount(k));
  return LayOverBase(out, base, glazed, table);
}
