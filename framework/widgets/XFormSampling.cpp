/*
 * Computes how far to blend between two pyramid levels and blends single pixels by that amount.
 */
#include "framework/widgets/XFormSampling.h"

#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/PackedLerp.h"

int PyramidBlendWeight(tCPointF steps) {
  // Steps must be positive. A step of 3 has log2 1.585, giving weight 149; at 2 or 4 the fraction
  // restarts at 0.
  const float octaves = std::log2(std::max(steps.x, steps.y));
  const float fraction = octaves - std::floor(octaves);
  return std::clamp(RoundHalfEvenToInt(fraction * 255.0f), 0, 255);
}

namespace {

// One channel moved toward its target, truncated toward where it starts.
uint32_t Toward(uint32_t from, uint32_t to, uint32_t t) {
  const int delta = static_cast<int>(to) - static_cast<int>(from);
  return static_cast<uint32_t>(static_cast<int>(from) + delta * static_cast<int>(t) / 256);
}

}  // namespace

PixelARGB BlendTowardLevel(PixelARGB a, PixelARGB b, uint32_t t) {
  const uint32_t alphaA = a >> 24;
  const uint32_t alphaB = b >> 24;
  // Transparent sides are handled first, so their meaningless colour never tints the result.
  if (alphaA == 0) return alphaB == 0 ? a : ((alphaB * t) >> 8) << 24 | (b & 0x00FFFFFFu);
  if (alphaB == 0) return ((alphaA * (256 - t)) >> 8) << 24 | (a & 0x00FFFFFFu);
  if ((a & 0x00FFFFFFu) == (b & 0x00FFFFFFu))
    return Toward(alphaA, alphaB, t) << 24 | (a & 0x00FFFFFFu);
  return LerpBytesPacked(a, b, t, 0);
}
