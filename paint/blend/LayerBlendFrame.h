#pragma once
#include "framework/imaging/PixelBlendChannels.h"
#include "paint/blend/NormalCombiners.h"
#include "paint/blend/PaintLerp.h"

// The frame that every blend mode but dissolve shares: a transparent top
// gives the base, a transparent base the top; the blended colour takes the
// top's alpha, is pulled toward the top's colour where the base shows
// through, and is laid over the base by the current normal combiner.
namespace layer_blend_detail {

// The two early answers; true when out holds the result.
inline bool TakesEitherSide(PixelARGB* out, PixelARGB base, PixelARGB top) {
  if (AlphaOf(top) == 0) {
    *out = base;
    return true;
  }
  if (AlphaOf(base) == 0) {
    *out = top;
    return true;
  }
  return false;
}

// Each channel of blended moved toward the top's by w/256, truncated toward
// the blended value; the alpha stays.
inline PixelARGB MoveTowardTop(PixelARGB blended, PixelARGB top, uint32_t w) {
  if (SameColour(blended, top)) return blended;
  return BlendEachChannel(top, blended, AlphaOf(blended), [w](int t, int m) {
    return static_cast<int>(LerpTruncated(static_cast<uint32_t>(m), static_cast<uint32_t>(t), w));
  });
}

// The less of the base there is, the more the result is the top's colour.
inline PixelARGB ShowTopThroughBase(PixelARGB blended, PixelARGB base, PixelARGB top) {
  const int baseAlpha = AlphaOf(base);
  if (baseAlpha >= 255) return blended;
  return MoveTowardTop(blended, top, WidenAmount(static_cast<uint32_t>(256 - baseAlpha)));
}

inline PixelARGB* LayOverBase(PixelARGB* out, PixelARGB base, PixelARGB blended,
                              const SPaintGammaTable* table) {
  return CurrentNormalCombiner(out, base, blended, table);
}

// A mode given by one rule per channel, rule(base channel, top channel).
template <typename Rule>
PixelARGB* BlendByChannel(PixelARGB* out, PixelARGB base, PixelARGB top,
                          const SPaintGammaTable* table, Rule rule) {
  if (TakesEitherSide(out, base, top)) return out;
  const PixelARGB blended =
      BlendEachChannel(top, base, AlphaOf(top), [&rule](int t, int b) { return rule(b, t); });
  return LayOverBase(out, base, ShowTopThroughBase(blended, base, top), table);
}

// A whole colour built from the two, with the top's alpha: the HSL and Lab
// modes.
template <typename Build>
PixelARGB* BlendByColour(PixelARGB* out, PixelARGB base, PixelARGB top,
                         const SPaintGammaTable* table, Build build) {
  if (TakesEitherSide(out, base, top)) return out;
  const PixelARGB blended = (top & 0xFF000000u) | (build(base, top) & 0x00FFFFFFu);
  return LayOverBase(out, base, ShowTopThroughBase(blended, base, top), table);
}

}  // namespace layer_blend_detail
